#include "tracking/widgets/ZROrvellWatchBaza.h"

#include <QAbstractProxyModel>

#include "platform/dataset/DataSetModel.h"
#include "tracking/ZROrvellWathBaza.h"

#include <QTableView>

namespace zr {

void SeteazaColoaneDBGridUrmarire(QTableView& AGrid, TZROrvellWathBaza& AEngine) {
    // A grid may show the data set through proxies (the patched grid does).
    QAbstractItemModel* m = AGrid.model();
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(m))
        m = proxy->sourceModel();
    auto* model = qobject_cast<DataSetModel*>(m);
    ClientDataSet* ds = model ? model->dataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        Field* f = ds->Fields(i);
        const QString n = f->FieldName();
        const int p = TZROrvellWathBaza::NrPostDinNumeColoana(n);
        if (p > 0)
            f->SetDisplayLabel(AEngine.PostNr(p).Denumire);
        // The station columns stay, titled; of the others only the location, package, name and
        // defect columns.
        bool vizibil = p > 0 || n.startsWith(QLatin1String("Defect"), Qt::CaseInsensitive);
        for (const char* c : {"DataLocatie", "Locatie", "Pachet", "Denumire"})
            vizibil = vizibil || n.compare(QLatin1String(c), Qt::CaseInsensitive) == 0;
        AGrid.setColumnHidden(i, !vizibil);
    }
    // The titles come from the fields' labels.
    Q_EMIT model->headerDataChanged(Qt::Horizontal, 0, ds->FieldCount() - 1);
}

} // namespace zr
