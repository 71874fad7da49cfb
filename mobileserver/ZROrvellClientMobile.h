#pragma once

// The scan operations of the mobile scanners: finished-product locations, delivery against a
// disposition, package building and content, order and frame locations. Each object works on
// the session's business core object and answers every scan with a message and a colour
// (0 green, 1 cyan, 2 red, 3 white).

#include "platform/db/SqlStatement.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace zr {

class TDataModuleOrvellClient;
class TZRTrsStringsV2;
class TZRQuery;

// One element's row: a glazing unit by its bar code, anything else by order and element.
struct TCheieElement {
    QString Tabel;
    QString CodBare; // not empty: a glazing unit
    QString IDUnicOferta;
    QVariant CodUnicElement;

    // "CodBare=:<p>B" or "IDUnicOferta=:<p>I AND CodUnicElement=:<p>E", values into AParams.
    QString Where(const QString& APrefix, SqlParams& AParams) const;
    bool operator==(const TCheieElement& o) const {
        return Tabel == o.Tabel && CodBare == o.CodBare && IDUnicOferta == o.IDUnicOferta &&
               CodUnicElement == o.CodUnicElement;
    }
};

// An element scanned into a list (delivery package or package being built).
struct TBCScanat {
    QString BC;
    TCheieElement Cheie;
    QString Denumire;
    QString NumeFisier;
    int CodUnicOferta = 0;
};

// A step after a committed write: its failure is appended to AMsg as a warning, never raised,
// so that the answer keeps telling what was written.
void PasDupaScriere(const TZRTrsStringsV2& ATS, QString& AMsg, const std::function<void()>& APas);

// Location codes: an empty list passes every code, and a code is valid when it passes the
// prefixes or the suffixes; so with either list empty every non-empty code is valid.
bool EstePrefixLocatie(const QStringList& APrefixe, const QString& ACod);
bool EsteSufixLocatie(const QStringList& ASufixe, const QString& ACod);
bool EsteLocatieValida(const QStringList& APrefixe, const QStringList& ASufixe, const QString& ACod);

// The six element tables a package may lie in: windows, accessories and glazing units of the
// year of ADate, then of the year before; those that do not exist are left out.
QStringList TabeleElementeDoiAni(TDataModuleOrvellClient& AdmOrvellC, const QDateTime& AData);

class TOrvellClientInregProdFinit {
public:
    explicit TOrvellClientInregProdFinit(TDataModuleOrvellClient& AdmOrvellC) : FdmOrvellC(AdmOrvellC) {}

    void PrelucreazaCodBare(const QString& sBC, QString& OutMsg, int& OutMsgColor, QString& OutObj,
                            QString& OutIDUnicOf, int& OutCodUnicOf, bool swApelRecursiv);
    void PrelucreazaCodBareProfileUnice(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                        QString& OutObj, QString& OutIDUnicOf, int& OutCodUnicOf,
                                        bool swApelRecursiv);
    void PrelucreazaCodBareRame(const QString& sBC, QString& OutMsg, int& OutMsgColor, QString& OutObj,
                                QString& OutIDUnicOf, int& OutCodUnicOf, bool swApelRecursiv);
    void SeteazaLocatiePrestabilita(const QString& sBC, QString& OutMsg, int& OutMsgColor);
    void Reseteaza();

    const QString& BCGasitAnterior() const { return FBCGasitAnterior; }
    const QString& BCLocatiePrestabilita() const { return FBCLocatiePrestabilita; }

private:
    enum class Fel { Elemente, ProfileUnice, Rame };
    struct Iesiri {
        QString& Msg;
        int& Color;
        QString& Obj;
        QString& IDUnicOf;
        int& CodUnicOf;
    };
    void Prelucreaza(Fel AFel, const QString& sBC, Iesiri O, bool swApelRecursiv);
    void PasProdus(Fel AFel, const QString& sBC, Iesiri O);
    void PasLocatie(Fel AFel, const QString& sBC, Iesiri O);

    TDataModuleOrvellClient& FdmOrvellC;
    QString FBCGasitAnterior;
    QString FBCLocatiePrestabilita;
};

class TOrvellClientLivrare {
public:
    explicit TOrvellClientLivrare(TDataModuleOrvellClient& AdmOrvellC);
    ~TOrvellClientLivrare();

    bool SetNrDispLivrare2(int Value, QString& OutCodTransport, QString& OutItems,
                           bool& OutLivrareFinalizata);
    bool SetGrupaDispLivrare(int Value, QString& OutCoduriTransport, QString& OutItems,
                             bool& OutLivrareFinalizata);
    void PrelucreazaCodBare(const QString& sBC, QString& OutItems, QString& OutMsg, int& OutMsgColor,
                            bool& OutLivrareFinalizata, QString& OutObj, QString& OutIDUnicOf,
                            int& OutCodUnicOf);

    int NrDispLivrare() const { return FNrDispLivrare; }
    int GrupaDispLivrare() const { return FGrupaDispLivrare; }
    const QList<TBCScanat>& ListaBC() const { return FListaBC; }

private:
    void ListaArticole(QString& OutItems, bool& OutLivrareFinalizata);
    void RefaOferte(int ANrDisp, int AGrupa);
    // "NrDispLivrare IN (:D0, ...)" over the selection's dispositions.
    QString FiltruDispozitii(SqlParams& AParams) const;
    // Each of these answers the scan and is true when it committed a write.
    bool IncarcaPachet(const QString& sBC, QString& OutMsg, int& OutMsgColor);
    bool CreeazaPachetLivrare(const QString& sBC, QString& OutMsg, int& OutMsgColor);
    bool IncarcaElement(const QString& sBC, QString& OutMsg, int& OutMsgColor, QString& OutObj,
                        QString& OutIDUnicOf, int& OutCodUnicOf);

    TDataModuleOrvellClient& FdmOrvellC;
    int FNrDispLivrare = 0;
    int FGrupaDispLivrare = 0;
    QList<int> FDispozitii; // the selection's disposition numbers; empty: nothing selected
    bool FAddFromDevice = false;
    QMap<int, QString> FCoduriTransport;
    std::unique_ptr<TZRQuery> FuqOferte;
    QList<TBCScanat> FListaBC;
};

class TOrvellClientPachetMobile {
public:
    explicit TOrvellClientPachetMobile(TDataModuleOrvellClient& AdmOrvellC) : FdmOrvellC(AdmOrvellC) {}

    void StergeLista() { FListaBC.clear(); }
    QString NumarArticoleIntroduse() const;
    void PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod, QString& OutOrderItems, QString& OutItems,
                             QString& OutMsg, int& OutMsgColor);
    void PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod, QString& OutItems, QString& OutMsg,
                            int& OutMsgColor);
    const QList<TBCScanat>& ListaBC() const { return FListaBC; }

private:
    TDataModuleOrvellClient& FdmOrvellC;
    QList<TBCScanat> FListaBC;
};

class TOrvellClientContinutPachet {
public:
    explicit TOrvellClientContinutPachet(TDataModuleOrvellClient& AdmOrvellC) : FdmOrvellC(AdmOrvellC) {}

    void PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod, QString& OutOrderItems, QString& OutItems,
                             QString& OutMsg, int& OutMsgColor);
    void PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod, QString& OutItems, QString& OutMsg,
                            int& OutMsgColor);

private:
    TDataModuleOrvellClient& FdmOrvellC;
};

class TOrvellClientLocatiiComanda {
public:
    explicit TOrvellClientLocatiiComanda(TDataModuleOrvellClient& AdmOrvellC) : FdmOrvellC(AdmOrvellC) {}

    bool PrelucreazaCodIntern(const QString& sCodIntern, QString& OutItems, QString& OutCoduriInterne,
                              QString& OutMsg);

private:
    TDataModuleOrvellClient& FdmOrvellC;
};

class TOrvellClientLocatiiTocCcv {
public:
    explicit TOrvellClientLocatiiTocCcv(TDataModuleOrvellClient& AdmOrvellC) : FdmOrvellC(AdmOrvellC) {}

    bool PrelucreazaCodBare(const QString& sCodBare, QString& OutListaRame, QString& OutMsg,
                            int& OutMsgColor);

private:
    TDataModuleOrvellClient& FdmOrvellC;
};

} // namespace zr
