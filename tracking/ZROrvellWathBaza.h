#pragma once

#include "foundation/DefinitiiTavermo.h"
#include "graphics/ZRCanvas.h"
#include "platform/db/SqlStatement.h"
#include "tracking/DataModuleOrvellClient.h"
#include "tracking/ZRQuery.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace zr {

class TFrameCentr;

// A station as the tracking summaries see it.
struct TPostWatch {
    int Cod = 0;
    TColor Culoare = clBlack;
    QString Denumire;
    QString CoduriManopere;
    double MinuteManopera = 0;
    QString FiltruCitiri; // local filter over a detail list when shares done are computed
    TTipCitiri TipCitiri = TTipCitiri::Fara;
};

// The tracking filter: production cycle or date, the current order only.
class TUrmarireCl {
public:
    int CicluProductiePtFiltru = 0;
    QDateTime DataProductiePtFiltru; // invalid: none
    bool DoarComandaCurenta = false;
    QString IDUnicOferta_Curent;
    int CodUnicElement_Curent = 0;

    bool SeFiltreazaDupaCicluProd() const { return CicluProductiePtFiltru > 0; }
    bool SeFiltreazaDupaDataProd() const {
        return DataProductiePtFiltru.isValid() && DataProductiePtFiltru.date().year() > 2000;
    }
};

// The orders grid's filter bar condition in its parameterised form (alias "O"). Conditions on
// the computed columns (FinalFer<n>..., TableYear) have no column on the server: the filter bar
// hands them over as a local filter expression, applied to the loaded orders.
struct TFiltruDBGrid {
    QString Conditie;
    SqlParams Param;
    QString FiltruLocal;
};

// The production-tracking summaries behind the station's tracking window, the watch's orders
// view and the web station's tracking frame: the stations, the orders of a period with their
// progress at the final stations, the current order's details, the shares done and drawings.
// One thread; the core is not owned.
class TZROrvellWathBaza {
public:
    static constexpr int kFaraElemente = 1000000; // a final column of an order without such elements

    using TNotify = std::function<void(ClientDataSet&)>;
    using TAfterScroll = std::function<void(ClientDataSet&, int AIndexUltimaFereastra)>;

    explicit TZROrvellWathBaza(TDataModuleOrvellClient& AdmOrvellC);
    ~TZROrvellWathBaza();
    TZROrvellWathBaza(const TZROrvellWathBaza&) = delete;
    TZROrvellWathBaza& operator=(const TZROrvellWathBaza&) = delete;

    // ---- stations ----
    void RefaceListaPosturi();
    // The stations given by a host that has read them already.
    void SeteazaListaPosturi(const std::vector<TPostWatch>& APosturi);
    int Posturi_Length() const { return static_cast<int>(FPosturi.size()); }
    int Posturi_High() const { return Posturi_Length() - 1; }
    TPostWatch GetPost(int AIndex) const;
    TPostWatch PostNr(int ANrPost) const;
    int IndexPost(int ANrPost) const;
    TZRQuery& GetUqTemp(int AIndex);
    void Reset_uqTemp();

    // ---- final columns ----
    // Copies ASursa into ATinta without the lines that are no station number 1..NrMaxPosturi,
    // and without repeats (a repeated station would be counted twice).
    static void SeteazaListaCampuriFinaleDinMemo(QStringList& ATinta, const QString& ASursa);
    // EConvertError when the rest after the prefix is no number.
    static int NrPostDinCampFinal(const QString& AFieldName);
    TColor CuloarePostDinCampFinal(const QString& AFieldName) const;
    QString NumeTabelDinCampFinal(const QString& AFieldName, const QDateTime& AData) const;
    QString ListaCampuriSupOfCom(TTipListaComanda ATip);
    // Marks every element of the order that the final column's station has not read as read
    // there now by the logged office user, with one log row, all in one transaction. The number
    // of elements marked; -1 (nothing written) when the column names no station or table.
    int MarcheazaComandaCitita(const QString& AFieldName, const QString& AIDUnicOferta, int ATableYear);

    // ---- orders ----
    void Refresh_2(bool PtUrmarireClient);
    // One SELECT of the orders view per yearly offers table.
    struct TSelectOferte {
        QString Tabel;
        int An = 0;
        QString Where;
    };
    // The orders statement: the SELECTs joined by UNION ALL, the row limit ANrMax (0: none) as
    // "TOP" in each SELECT on SQL Server and as one "LIMIT" after the union elsewhere.
    static QStringList SqlOferte(ServerType ATip, const QString& AListaCampuri,
                                 const QList<TSelectOferte>& ASelecturi, int ANrMax);

    // ---- windows lists of the watch ----
    // The parts' SELECT bodies (what follows "SELECT") joined by UNION ALL, in a stable order
    // AOrdine, cut to ANrMax rows in all (0: no limit) on every server.
    static QStringList SqlListaLimitata(ServerType ATip, const QStringList& APartiSelect,
                                        const QString& AOrdine, int ANrMax);
    // Windows in work since ADeLa with their glass units: this year's tables and last year's
    // when its windows table exists.
    void IncarcaFerCuTerm(TZRQuery& AQuery, const QDateTime& AAcum, const QDateTime& ADeLa, int ANrMax);
    // Windows not read at station APost, with their state at every station.
    void IncarcaFerNescanate(TZRQuery& AQuery, const QDateTime& AAcum, int APost, int ANrMax);
    // The same statements without running them, for a caller that runs them elsewhere.
    void PregatesteFerCuTerm(TZRQuery& AQuery, const QDateTime& AAcum, const QDateTime& ADeLa, int ANrMax);
    void PregatesteFerNescanate(TZRQuery& AQuery, const QDateTime& AAcum, int APost, int ANrMax);
    // The windows of a year with their delivery rack.
    void IncarcaRasteleLivrare(TZRQuery& AQuery, int AAn, int ANrMax);
    void ScrieRastelLivrare(int AAn, const QString& AIDUnicOferta, int ACodUnicElement,
                            const QVariant& ARastel);
    // From AAcum's year back, every year whose windows table exists, up to the first missing.
    QList<int> AniRasteleLivrare(const QDateTime& AAcum);

    // The rows of an element of the order in the documents table its row names (AFerestre: a
    // weekly windows documents table, else an accessories one, of the product database).
    void IncarcaDocumente(TZRQuery& AQuery, const QString& ATabel, bool AFerestre,
                          const QString& AIDUnicOferta, int ACodUnicElement);

    // ---- candidates of the summary lists ----
    // Orders of the main database in no order summary list, with the extra order fields the
    // logged user sees; a field name that is no plain identifier is left out.
    void IncarcaCandidatiComenzi(TZRQuery& AQuery);
    // Production cycles of the orders that are in no cycle summary list; 0 and empty are none.
    void IncarcaCandidatiCicluri(TZRQuery& AQuery);
    // Removes the current member of the frame's selected list, from the server and the rows.
    static void StergeDinCentralizator(TFrameCentr& AFrame);

    // ---- order details ----
    void IncarcaDetaliiComanda(ClientDataSet& ADataSet);
    void FiltreazaDetaliiDupaFereastra(ClientDataSet* ADataSet);
    double ProcentScanatePerFereastra(ClientDataSet& ATableFerestre, Field* AFieldProfile,
                                      const QString& AFiltruCitiri);
    double ProcentScanatePerFereastraLaPostul(ClientDataSet& ATableFerestre, int AIndexPost,
                                              const QString& AFieldName);

    // ---- drawing ----
    void DeseneazaCampListaOferte(TZRCanvas& ACanvas, ClientDataSet& ADataSet, const QString& AFieldN,
                                  const TRect& ARect);
    void Deseneaza_Preview_2_PosturiDrawColumnCell(TZRCanvas& ACanvas, ClientDataSet& ADataSet,
                                                   const QString& AFieldN, const TRect& ARect,
                                                   bool APentruFerestre, TColor AColumnColor);
    void DeseneazaFereastra(TZRCanvas& ACanvas, int ANrCrt, const TRect& ARect, bool& Selected);
    void DeseneazaFereastraInStream(QIODevice& AStream, int ANrCrt, int AWidth, int AHeight, bool& Selected);
    // "F12", "P1-F3", the element's name, or empty.
    static QString EticheteFereastra(int ANrFer, const QString& ADenumire, const QString& AF,
                                     const QString& AP);
    // Station number of a "Post<n>..." column: one or two digits; 0 otherwise.
    static int NrPostDinNumeColoana(const QString& AFieldName);

    // ---- members ----
    TDataModuleOrvellClient& dmOrvellC() { return FdmOrvellC; }
    TZRQuery& uqOferte() { return *FuqOferte; }
    TZRQuery& uqImgFer() { return *FuqImgFer; }
    TZRQuery& uqListaFer() { return *FuqListaFer; }
    TZRQuery& uqAccesorii() { return *FuqAccesorii; }
    TZRQuery& uqTermopane() { return *FuqTermopane; }
    TZRQuery& uqRame() { return *FuqRame; }
    TZRQuery& uqProfileUnice() { return *FuqProfileUnice; }
    TZRQuery& uqPosturi() { return *FuqPosturi; }
    TZRQuery& uqCampuriSupOfCom() { return *FuqCampuriSupOfCom; }
    TQKClientDataSet& vtListaFerClona() { return *FvtListaFerClona; }
    TQKClientDataSet& vtListaFerClona2() { return *FvtListaFerClona2; }
    TQKClientDataSet& vtAccesoriiCopy() { return *FvtAccesoriiCopy; }
    TQKClientDataSet& vtTermopaneCopy() { return *FvtTermopaneCopy; }
    TQKClientDataSet& vtRameCopy() { return *FvtRameCopy; }
    TQKClientDataSet& vtProfileUniceCopy() { return *FvtProfileUniceCopy; }
    QStringList& PosturiFinalFer() { return FPosturiFinalFer; }
    QStringList& PosturiFinalAcc() { return FPosturiFinalAcc; }
    QStringList& PosturiFinalTerm() { return FPosturiFinalTerm; }
    QStringList& PosturiFinalRame() { return FPosturiFinalRame; }
    QStringList& PosturiFinalPrUnic() { return FPosturiFinalPrUnic; }
    TUrmarireCl& UrmarireCl() { return FUrmarireCl; }

    bool AccVizibil = false;
    bool TermVizibil = false;
    bool RameVizibil = false;
    bool PrUnicVizibil = false;
    bool ExAccLivratePeFer = false;
    bool ExTermLivratePeFer = false;
    QString PerioadaSiSursaCitiriInUqTemp;
    TNotify Before_uqOferteAfterScroll;
    TAfterScroll After_uqOferteAfterScroll;
    TFiltruDBGrid FiltruDBGridOferte;
    bool swRefresh_2 = false;
    QString PerioadaOf_TextTradus;
    int Oferte_2_NrArticoleMax = 0;

    bool DoarOferteleDinOrvell() const { return FDoarOferteleDinOrvell; }
    void SetDoarOferteleDinOrvell(bool v);
    bool DoarNefinalizateLaPostX() const { return FDoarNefinalizateLaPostX; }
    void SetDoarNefinalizateLaPostX(bool v) { FDoarNefinalizateLaPostX = v; }
    const QString& PostFerComNefin() const { return FPostFerComNefin; }
    void SetPostFerComNefin(const QString& v);
    bool FiltruPerFerDetaliiCom() const { return FFiltruPerFerDetaliiCom; }
    void SetFiltruPerFerDetaliiCom(bool v);

private:
    struct TFelFinal {
        const char16_t* Prefix;
        QStringList* Lista;
        TTipCitiri Tip;
    };
    std::vector<TFelFinal> FeluriFinale();
    // Steps of the orders query; false when the offers tables of the period are missing.
    bool DeschideOferte();
    void CalculeazaFinale(const QString& ASubSelectOferte, int AAnStart, int AAnEnd);
    QString ConditieUrmarire(int AAnStart, int AAnEnd, SqlParams& AParams);
    QString ConditieOferteInLucru(const QDateTime& AData);
    void IncarcaDetaliu(TZRQuery& AQuery, TQKClientDataSet& ACopie, bool AVizibil, const QString& ATabel,
                        bool ATestTabel, const QString& ASelect, const QString& AIndex,
                        const QString& AIdOferta);
    QString SelectFerestre() const;
    QString ColoanePost(TTipCitiri ATip, bool ACuVirgulaLaFinal) const;
    ClientDataSet* CopiaPentruTip(TTipCitiri ATip);
    // Share done of every window at station AIndexPost, walked once per order load.
    const QHash<int, double>& ProcenteLaPostul(int AIndexPost, const QString& AFieldName);
    void DeseneazaFereastraPeCanvas(TZRCanvas& ACanvas, int ANrCrt, const TRect& ARect, bool& Selected);

    TDataModuleOrvellClient& FdmOrvellC;
    std::vector<TPostWatch> FPosturi;
    std::unique_ptr<TZRQuery> FuqPosturi, FuqCampuriSupOfCom, FuqOferte, FuqTemp2, FuqImgFer, FuqListaFer,
        FuqAccesorii, FuqTermopane, FuqRame, FuqProfileUnice;
    std::unique_ptr<TQKClientDataSet> FvtListaFerClona, FvtListaFerClona2, FvtAccesoriiCopy, FvtTermopaneCopy,
        FvtRameCopy, FvtProfileUniceCopy;
    bool FDoarOferteleDinOrvell = false;
    bool FDoarNefinalizateLaPostX = false;
    QString FPostFerComNefin;
    std::vector<std::unique_ptr<TZRQuery>> FuqTemp;
    QStringList FPosturiFinalFer, FPosturiFinalAcc, FPosturiFinalTerm, FPosturiFinalRame, FPosturiFinalPrUnic;
    bool FFiltruPerFerDetaliiCom = false;
    TUrmarireCl FUrmarireCl;
    // Shares done per station index and window, rebuilt on each order load.
    QHash<QString, QHash<int, double>> FProcente;
};

} // namespace zr
