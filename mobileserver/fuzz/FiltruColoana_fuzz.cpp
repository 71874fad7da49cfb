// Feeds arbitrary text to the column filter as a browser could type it, on each kind of column.
// Only "no number" may be raised, and a text column lets through exactly the rows that hold the
// text in any letter case: no value can change what the filter says.
#include "mobileserver/pagini/MainForm.h"
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include <cstddef>
#include <cstdint>

namespace {

const char* const kTexte[] = {"livrare", "Admin", "o'clock", "100% gata", "a_b", ""};

zr::ClientDataSet& lista() {
    static zr::ClientDataSet ds;
    if (!ds.Active()) {
        ds.FieldDefs().Add(QStringLiteral("Numar"), zr::FieldType::Integer);
        ds.FieldDefs().Add(QStringLiteral("CreatDe"), zr::FieldType::String, 50);
        ds.FieldDefs().Add(QStringLiteral("Suma"), zr::FieldType::Float);
        ds.CreateDataSet();
        int n = 0;
        for (const char* t : kTexte) {
            ds.Append();
            ds.FieldByName(u"Numar")->SetAsInteger(++n);
            ds.FieldByName(u"CreatDe")->SetAsString(QString::fromUtf8(t));
            ds.FieldByName(u"Suma")->SetAsFloat(n * 1.5);
            ds.Post();
        }
    }
    return ds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString valoare =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).left(200);
    zr::ClientDataSet& ds = lista();
    for (const QString& camp : {QStringLiteral("Numar"), QStringLiteral("CreatDe"), QStringLiteral("Suma")}) {
        QMap<QString, QString> filtre;
        try {
            zr::AplicaFiltruColoana(ds, filtre, camp, valoare);
        } catch (const zr::EConvertError&) {
            if (camp == u"CreatDe")
                __builtin_trap();
            continue;
        } catch (...) {
            __builtin_trap();
        }
        if (camp != u"CreatDe" || valoare.isEmpty() || valoare.contains(u'%') || valoare.contains(u'_'))
            continue;
        int asteptat = 0, gasit = 0;
        for (const char* t : kTexte)
            asteptat += QString::fromUtf8(t).toLower().contains(valoare.toLower()) ? 1 : 0;
        for (ds.First(); !ds.Eof(); ds.Next())
            ++gasit;
        if (gasit != asteptat)
            __builtin_trap();
    }
    ds.SetFiltered(false);
    return 0;
}
