#pragma once

#include "foundation/QKClientDataSet.h"

#include <QString>

#include <memory>

namespace zr {

class TDataModuleOrvellClient;

// The station tables of the found element as the table window shows them: the table chosen by
// IndexTabel, the window's glazing units and table 3 (the accessories), each filtered by the
// station's material codes and zero quantities. A "data source" here is the data set a grid is
// bound to. Created and freed with the core object; used by its thread.
class TTabeleAfisate {
public:
    explicit TTabeleAfisate(TDataModuleOrvellClient& AdmOrvellC);
    ~TTabeleAfisate();
    TTabeleAfisate(const TTabeleAfisate&) = delete;
    TTabeleAfisate& operator=(const TTabeleAfisate&) = delete;

    ClientDataSet* dsTabel() { return FcdsTabel.get(); }
    ClientDataSet* dsTabelTermFer();
    // Reloads table 3 of the hit every time it is read.
    ClientDataSet* dsTabel3Acc();
    int IndexTabel() const { return FIndexTabel; }
    // Loads the station's table at that index of its table list (closed when the hit lacks it).
    // EArgumentOutOfRange for a negative index.
    void SetIndexTabel(int AValue);
    // The table number at IndexTabel; empty outside the list.
    QString NrTabel() const;
    // Sort fields of the shown table and of the glazing units, names separated by ";".
    void SetCampSortareTabel(const QString& ACamp);
    void SetCampSortareTabelTermFer(const QString& ACamp);

private:
    // Loads the column's table from the hit's profile row; false when it is missing or empty.
    bool IncarcaTabel(TQKClientDataSet& ACds, const QString& AColoana);
    void FiltreazaTabel(TQKClientDataSet& ACds);

    TDataModuleOrvellClient* FdmOrvellC;
    std::unique_ptr<TQKClientDataSet> FcdsTabel;
    std::unique_ptr<TQKClientDataSet> FcdsTabel3Acc;
    int FIndexTabel = 0;
};

} // namespace zr
