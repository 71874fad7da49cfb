#pragma once

// The list of delivery dispositions after the login: add one, open one in the editor, change a
// few columns in place, filter, sort and export the list.

#include "mobileserver/pagini/SesiuneDispLiv.h"

#include <QMap>
#include <QString>

namespace zr {

class ClientDataSet;

class TfrmMainForm : public TPaginaDispLiv {
public:
    explicit TfrmMainForm(TSesiuneDispLiv& ASesiune);
    ~TfrmMainForm() override;

    void UniFormCreate(WebReply& AReply);
    bool Eveniment(const WebEvent& AEvent, WebReply& AReply) override;
    void Arata(WebReply& AReply) override;

    void btnAdaugaClick(WebReply& AReply);
    void AdaugaDispozitieCallBack(const QString& AText, WebReply& AReply);
    void btnModificaClick(int ANumar, WebReply& AReply);
    void dbgDispLivColumnFilter(const QString& AField, const QString& AValoare, WebReply& AReply);
    void dbgDispLivClearFilters(WebReply& AReply);
    void dbgDispLivColumnSort(const QString& AField, bool ADescrescator, WebReply& AReply);
    // A cell changed in the grid: written to the disposition's row, or refused and put back.
    void dbgDispLivEdit(int ANumar, const QString& AField, const QString& AValoare, WebReply& AReply);
    void ExportnformatExcel1Click(WebReply& AReply);
    void Logout2Click(WebReply& AReply);

    const QMap<QString, QString>& ParamDL() const { return FParamDL; }

private:
    void TrimiteGrila(WebReply& AReply);
    void StergeFiltrele();
    bool GasesteDispozitia(int ANumar);

    TSesiuneDispLiv& FSesiune;
    QMap<QString, QString> FParamDL;
};

// Sets the data set's local filter from the column filters in ADictionar after putting AValoare
// under AField (an empty value removes the field's entry). Each entry gives one condition typed
// by its field: text contains the value in any letter case, a number equals it (a value that
// is no number raises EConvertError); fields of other types, or unknown ones, give none.
void AplicaFiltruColoana(ClientDataSet& ADataSet, QMap<QString, QString>& ADictionar, const QString& AField,
                         const QString& AValoare);

} // namespace zr
