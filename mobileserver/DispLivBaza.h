#pragma once

// The data side of the browser editor of delivery dispositions: the dispositions of the last
// year, the orders of a period, the element rows of the selected order and the stations, and
// the writes on them. One per browser session, on that session's business core; used by that
// session's thread only. Every write checks the user's rights here, not in the pages.

#include "tracking/ZRQuery.h"

#include <QSet>
#include <QString>
#include <QStringList>

class QIODevice;

namespace zr {

class TDataModuleOrvellClient;

class TDispLivBaza {
public:
    enum class TInclExclToataOf { Include, Exclude };
    // The two boxes of miscellaneous components of an order (accessory elements 600000, 600001).
    enum class TNrCutieDiverseComp { Cutie1, Cutie2 };

    explicit TDispLivBaza(TDataModuleOrvellClient& AdmOrvellC);
    virtual ~TDispLivBaza();
    TDispLivBaza(const TDispLivBaza&) = delete;
    TDispLivBaza& operator=(const TDispLivBaza&) = delete;

    TZRQuery& uqDispLiv() { return FuqDispLiv; }
    TZRQuery& uqOferte() { return FuqOferte; }
    TZRQuery& uqFer() { return FuqFer; }
    TZRQuery& uqAcc() { return FuqAcc; }
    TZRQuery& uqTerm() { return FuqTerm; }
    TZRQuery& uqPosturi() { return FuqPosturi; }

    const QString& Perioada() const { return FPerioada; }
    // Reloads the orders of the period; a text that is neither a year nor a period name leaves
    // them closed.
    void SetPerioada(const QString& APerioada);
    const QString& Tara() const { return FTara; }
    void SetTara(const QString& v) { FTara = v; }
    const QString& NumeFisier() const { return FNumeFisier; }
    void SetNumeFisier(const QString& v) { FNumeFisier = v; }
    bool FaraDispLivrare() const { return FFaraDispLivrare; }
    void SetFaraDispLivrare(bool v);
    bool DoarDispCurenta() const { return FDoarDispCurenta; }
    void SetDoarDispCurenta(bool v);
    bool FerestreChecked() const { return FFerestreChecked; }
    void SetFerestreChecked(bool v) { FFerestreChecked = v; }
    bool AccesoriiChecked() const { return FAccesoriiChecked; }
    void SetAccesoriiChecked(bool v) { FAccesoriiChecked = v; }
    bool TermopaneChecked() const { return FTermopaneChecked; }
    void SetTermopaneChecked(bool v) { FTermopaneChecked = v; }

    void DeschideTabele();
    void ExecutaPost();
    // Numar of the current disposition (0 when none is current).
    int NrDispLiv() const;
    // The current disposition is delivered and the user lacks right 0.
    bool EditareBlocata() const;
    // User "livrare" or right 26: what the login asks for and what every write asks for again.
    bool PoateModifica() const;
    // User "livrare" or right 27: sees and changes the dispositions of other users too.
    bool VedeToate() const;

    void InclExclOfertaSelInLivrare(TInclExclToataOf AInclExcl);
    void IncludeComenziDupaCodIntern(const QStringList& AListaCodIntern, QString& AListaMesaje);
    void IncludeComenziDupaCodUnicOferta(const QStringList& AListaCodUnicOf, QString& AListaMesaje);
    void MarcheazaOfertaSelCaFiindLivrata();
    // Clears the delivery moment of every element of the listed order with that internal code.
    void MarcheazaOfertaCaNelivrata(const QString& ACodIntern);
    void StergeCutiaCuDiverseAccLaOfertaSel(TNrCutieDiverseComp ANrCutie);
    void RefreshComplet();

    // The current disposition's elements as a workbook, one row per element of the kinds
    // ticked, looked for in every year of the period (this year and the last without one).
    // The workbook reaches AStream whole or not at all; errors are raised. Returns the
    // download name.
    QString ExportXLSPerElement(QIODevice& AStream);
    // No per-order workbook is wanted yet: an empty name, AStream untouched.
    QString ExportXLSPerComanda(QIODevice& AStream);

    // Table names of the selected order's year (empty before an order is selected).
    const QString& TabelFer() const { return FTabelFer; }
    const QString& TabelAcc() const { return FTabelAcc; }
    const QString& TabelTerm() const { return FTabelTerm; }

private:
    void verificaScriere(bool AVerificaBlocare) const;
    // Numbers of the dispositions the order's rows in ATabele belong to.
    QSet<int> dispozitiiOferta(const QStringList& ATabele, const QString& AIDUnicOferta) const;
    // Locks the dispositions a write touches (AAtinse, and ATinta that rows move into) until
    // the transaction ends and raises unless the user may change each: right 0 for a delivered
    // one, right 27 for one created by another user; ATinta must exist.
    void blocheazaDispozitii(const QSet<int>& AAtinse, int ATinta) const;
    bool areOfertaSel() const;
    void SeteazaNrDispLivrareElemente(bool AExclude);
    void ActualizeazaDispLivrareOferta(int AAn, const QString& AIDUnicOferta);
    bool DispozitieLivrata() const;
    QString ObservatiiDispLiv() const;
    QList<int> aniPerioada();
    void uqOferteAfterScroll();
    void DeschideElemente(TZRQuery& AQuery, const QString& ATabel, bool AswFaraLivrarePeFer);
    void CompleteazaUltimaScanare(TZRQuery& AQuery);
    void redeschideElemente(bool AFer, bool AAcc, bool ATerm);
    void includeDupaColoana(const QString& AColoana, const QStringList& ALista, QString& AListaMesaje);
    void inchideElemente();
    void uqElementeBeforeEdit(TZRQuery& AQuery);
    void uqElementeBeforePost(TZRQuery& AQuery);

    TDataModuleOrvellClient& FdmOrvellC;
    TZRQuery FuqDispLiv, FuqOferte, FuqTerm, FuqFer, FuqAcc, FuqPosturi;
    QString FPerioada, FNumeFisier, FTara;
    bool FFaraDispLivrare = false;
    bool FDoarDispCurenta = false;
    bool FFerestreChecked = true;
    bool FTermopaneChecked = false;
    bool FAccesoriiChecked = false;
    QString FTabelFer, FTabelAcc, FTabelTerm;
    // The row as it was when its edit began: what a post compares against.
    QVariantList FValoriVechi;
    // Rows being loaded or filled are written in memory only.
    bool FUmplere = false;
};

} // namespace zr
