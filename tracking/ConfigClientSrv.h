#pragma once

#include "foundation/ZROrvellConst.h"
#include "tracking/ZRQuery.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zr {

class TDataModuleOrvellClient;
class TZRConnection;

// What both configuration tables share: the open table, the selectable codes and names (same
// positions, ordered by name, rows marked ExVizualizare left out) and the selected code.
class TConfigBazaSrv {
public:
    virtual ~TConfigBazaSrv() = default;
    TConfigBazaSrv(const TConfigBazaSrv&) = delete;
    TConfigBazaSrv& operator=(const TConfigBazaSrv&) = delete;

    void RefreshListeCodDen();
    // Reads the table again and selects the current code again (deselects it when it has been
    // excluded or deleted meanwhile).
    void RefreshConfiguratie();
    const QString& CodConfig() const { return FCodConfig; }
    // Selects by exact code; an unknown or excluded code selects nothing.
    void SetCodConfig(const QString& V);
    QString DenConfig() const;
    // Selects by name ignoring case; the first of equal names in name order.
    void SetDenConfig(const QString& D);
    const QStringList& ListaCoduri() const { return FListaCoduri; }
    const QStringList& ListaDenumiri() const { return FListaDenumiri; }

protected:
    TConfigBazaSrv(TDataModuleOrvellClient& AdmOrvellC, const QString& ATabel);
    // Copies the selected row (or the empty selection) into the fields.
    virtual void CitesteSetari() = 0;
    TZRQuery& uq() { return *Fuq; }
    bool Selectat() const { return !FCodConfig.isEmpty(); }

    TZRConnection& FZRConn;
    TDataModuleOrvellClient& FdmOrvellC;

private:
    std::unique_ptr<TZRQuery> Fuq;
    QString FCodConfig;
    QStringList FListaCoduri;
    QStringList FListaDenumiri;
};

// The web stations' configurations.
class TConfigClientSrv : public TConfigBazaSrv {
public:
    explicit TConfigClientSrv(TDataModuleOrvellClient& AdmOrvellC);

    TZRQuery& uqConfigClient() { return uq(); }
    int Post() const { return FPost; }
    const QString& FormaXML() const { return FFormaXML; }
    int BufferFerIntrePosturi_NrPost() const { return FBufferFerIntrePosturi_NrPost; }
    const QString& BufferFerIntrePosturi_Statie() const { return FBufferFerIntrePosturi_Statie; }
    const QString& PrefixModifText20() const { return FPrefixModifText20; }
    const QString& FisierSunetOK() const { return FFisierSunetOK; }
    bool DoiUtilizatoriSimultan() const { return FDoiUtilizatoriSimultan; }
    const QString& Urmarire_PosturiFinalFer() const { return FUrmarire_PosturiFinalFer; }
    const QString& Urmarire_PosturiFinalAcc() const { return FUrmarire_PosturiFinalAcc; }
    bool Urmarire_ListaOf() const { return FUrmarire_ListaOf; }
    bool Urmarire_ListaDesenFer() const { return FUrmarire_ListaDesenFer; }
    bool Urmarire_DetaliiFer() const { return FUrmarire_DetaliiFer; }
    bool Urmarire_ListaAcc() const { return FUrmarire_ListaAcc; }
    bool RaportOpti_RaportSecundar() const { return FRaportOpti_RaportSecundar; }

protected:
    void CitesteSetari() override;

private:
    int FPost = 0;
    QString FFormaXML;
    int FBufferFerIntrePosturi_NrPost = 0;
    QString FBufferFerIntrePosturi_Statie;
    QString FPrefixModifText20;
    QString FFisierSunetOK;
    bool FDoiUtilizatoriSimultan = false;
    QString FUrmarire_PosturiFinalFer;
    QString FUrmarire_PosturiFinalAcc;
    bool FUrmarire_ListaOf = false;
    bool FUrmarire_ListaDesenFer = false;
    bool FUrmarire_DetaliiFer = false;
    bool FUrmarire_ListaAcc = false;
    bool FRaportOpti_RaportSecundar = false;
};

// The mobile scanners' configurations.
class TConfigPendar : public TConfigBazaSrv {
public:
    explicit TConfigPendar(TDataModuleOrvellClient& AdmOrvellC);

    TZRQuery& uqConfigPendar() { return uq(); }
    const TSetOfOptiuniPendar& Optiuni() const { return FOptiuni; }
    int Post() const { return FPost; }
    void SetPost(int v) { FPost = v; }

protected:
    void CitesteSetari() override;

private:
    TSetOfOptiuniPendar FOptiuni;
    int FPost = 0;
};

} // namespace zr
