/*
 * Turns bar codes scanned on mobile devices into changes of place, package and delivery in the
 * element tables, and answers a scan with a message, a colour number and text lists. An element
 * scan first runs the core's lookup, which leaves the found row in the queries of
 * TDataModuleOrvellClient; the helpers then read their decisions and the row's key from there, so
 * the lookup must come first. The clients keep state between scans: a product waiting for its
 * place, a preset place, the chosen dispositions, the elements gathered for a package. Delivery
 * writes lock the dispositions before touching elements, and steps that follow a finished write go
 * through PasDupaScriere so that their failure does not hide it. The last clients only look up
 * package contents, order places and frame places.
 */
#include "mobileserver/ZROrvellClientMobile.h"

#include "foundation/FunctiiSimpleZROrvell.h"
#include "foundation/MesajEroare.h"
#include "foundation/TextIntrare.h"
#include "foundation/ZRConnection.h"
#include "mobileserver/DispLivrareSQL.h"
#include "mobileserver/optimizare/SelectBlocat.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransaction.h"
#include "tracking/CampuriRand.h"
#include "tracking/DataModuleOrvellClient.h"
#include "tracking/ZRQuery.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TZRTrsStringsV2.h"

#include <QSet>

#include <algorithm>

namespace zr {

namespace {

// A device sees what happened in its language; the database's own text stays in the log.
QString TextEroareMobil(TDataModuleOrvellClient& ADm, const std::exception& AEroare) {
    return TextEroare(AEroare, {}, [&ADm](const QString& t) { return ADm.TrsEngV2().TranslateText(t); });
}

} // namespace

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// One element table and how its rows are listed. ListaArticole reads Fereastra: a table without it
// gets an extra filter that leaves out the rows whose LivrarePeFer is filled, since those go with
// a window.
struct TabelElemente {
    QString Nume;
    bool Fereastra = false; // accessories and glazing units may travel on their window
};

// The element tables to search, built from the server's date and the date twelve months before, so
// an element made late last year is still found. With 15 March 2024 the names come from that date
// and from 15 March 2023, three tables for each. Tables that do not exist are left out, because
// the callers put the names straight into SQL; the list can therefore be shorter than six or
// empty, and a loop over it then does nothing.
QList<TabelElemente> tabeleDoiAni(TDataModuleOrvellClient& dm, const QDateTime& acum) {
    QList<TabelElemente> l;
    for (const QDateTime& d : {acum, acum.addMonths(-12)}) {
        const TabelElemente t[] = {{dm.NumeTabelFerestre(d), true},
                                   {dm.NumeTabelAccesorii(d), false},
                                   {dm.NumeTabelTermopane(d), false}};
        for (const TabelElemente& x : t)
            if (dm.ZRConn().TableExists_Orvell(x.Nume, false))
                l.append(x);
    }
    return l;
}

// Runs AFaza in one transaction of the core's connection; rolls back when it fails.
template <typename F> void inTranzactie(DbConnection& db, F&& AFaza) {
    // The commit stands inside the try, so a commit that fails is handled like a failing AFaza.
    db.startTransaction();
    try {
        AFaza();
        db.commit();
    } catch (...) {
        // The failure may already have ended the transaction, so it is rolled back only while
        // still open. The rethrow leaves the answer to the caller's own handler.
        if (db.inTransaction())
            db.rollback();
        throw;
    }
}

// The element row the core found, by the code the lookup matched for a glazing unit.
TCheieElement cheieGasit(TDataModuleOrvellClient& dm) {
    // Needs a successful lookup, as it reads the module's current rows. A glazing unit is keyed by
    // CodBare alone, the other elements by IDUnicOferta together with CodUnicElement;
    // TCheieElement::Where later picks its condition by whether CodBare is filled. The empty test
    // on GasitTermopane keeps two empty table names from counting as a match.
    TCheieElement k;
    k.Tabel = dm.GasitFerAccTerm();
    TZRQuery& p = dm.uqProfil();
    if (!dm.GasitTermopane().isEmpty() && dm.GasitFerAccTerm() == dm.GasitTermopane()) {
        k.CodBare = textCamp(p, u"CodBare");
    } else {
        k.IDUnicOferta = textCamp(p, u"IDUnicOferta");
        k.CodUnicElement = intCamp(p, u"CodUnicElement");
    }
    return k;
}

// A window or door of a series that must be scanned by its frame, scanned by a sash bar.
bool doarTocul(TDataModuleOrvellClient& dm) {
    // Checks in turn that the found element lies in the windows table, that its profile series
    // asks for the frame's code, and which bar was scanned. NrRama 0 passes as the frame; 1, 2 or
    // a missing number count as a sash, so the scan is turned down when the bar's place is
    // unknown.
    if (dm.GasitFerestre().isEmpty() || dm.GasitFerAccTerm() != dm.GasitFerestre())
        return false;
    if (!dm.ZRConn().LaFerUsaDoarCodBareTocPendarSrv_SeriePrEx(textCamp(dm.uqFerAccTerm(), u"SerieProfile")))
        return false;
    const QVariant rama = intCamp(dm.uqProfil(), u"NrRama");
    return rama.isNull() || rama.toInt() >= 1;
}

// The station that must have recorded an element before it is located or loaded, when it
// has not; its name, else empty.
QString postNerealizat(TDataModuleOrvellClient& dm) {
    // The station number is a setting, and 0 or below switches the check off. With 3 the column
    // Post3 of the found row is read, and only the exact text "NO" counts as not done; an empty or
    // other value lets the element pass. A station without a name is reported by its number, since
    // an empty result would mean that nothing is missing.
    const int n = dm.ZRConn().NumarPostRefuzLivrarePendarSrv();
    if (n <= 0 || textCamp(dm.uqFerAccTerm(), QString(QStringLiteral("Post") + QString::number(n))) !=
                      QLatin1String("NO"))
        return QString();
    const QString nume = dm.NumePost(n);
    return nume.isEmpty() ? QString::number(n) : nume;
}

// The second search runs only when the first one found the code. A true result is what cheieGasit,
// doarTocul and postNerealizat build on: they take no code of their own but read what this lookup
// left in the module, so another lookup in between would change their answer.
bool gasesteElement(TDataModuleOrvellClient& dm, const QString& cod) {
    return dm.CautaCodBare(cod) && dm.CautaFerestreAccesoriiSauTermopane();
}

QString cuCRLF(const QStringList& linii) {
    QString s;
    for (const QString& l : linii)
        s += l + kCRLF;
    return s;
}

// A text compared with COALESCE(column,''): never bound as NULL.
QVariant textComparat(const QString& AText) {
    // Bound as NULL, the comparison would be true for no row, and a conditional UPDATE would match
    // nothing, as if someone else had changed the element. A null string therefore becomes an
    // empty one, which matches what COALESCE makes of an empty column.
    return AText.isNull() ? QVariant(QStringLiteral("")) : QVariant(AText);
}

// ":<p>0, :<p>1, ..." with the numbers bound into AParams.
QString listaParametri(const QString& APrefix, const QList<int>& ANumere, SqlParams& AParams) {
    // With prefix "B" and the numbers 7 and 12 it binds B0=7 and B1=12 and returns ":B0, :B1". An
    // empty list gives an empty text and so an invalid "IN ()", which is why the callers rule that
    // out first. Two lists in one statement need different prefixes, or the second would overwrite
    // the first one's values.
    QStringList n;
    for (int i = 0; i < ANumere.size(); ++i) {
        const QString nume = APrefix + QString::number(i);
        AParams.set(nume, ANumere[i]);
        n.append(u':' + nume);
    }
    return n.join(QStringLiteral(", "));
}

// Numar, CodTransport, Livrat, AddFromDevice of the dispositions, locked until the transaction ends; the
// lowest number is locked first, so two writers never wait on each other in a circle.
DbResult blocheazaDispozitii(TDataModuleOrvellClient& dm, QList<int> ANumere) {
    // The list comes by value, so sorting it leaves the caller's order alone. Call it with a
    // transaction already open, as the locks last only as long as that. A number without a row is
    // simply absent from the result, and refuzDispozitii reads that absence as a disposition that
    // is gone.
    std::sort(ANumere.begin(), ANumere.end());
    TZRConnection& c = dm.ZRConn();
    DbConnection& db = c.ucDL();
    SqlParams p;
    const QString in = listaParametri(QStringLiteral("B"), ANumere, p);
    return db.query(SelectBlocat(db.serverType(),
                                 QStringLiteral("Numar, CodTransport, Livrat, AddFromDevice"),
                                 c.TblNames().DispLivrare,
                                 QStringLiteral("Numar IN (") + in + QStringLiteral(") ORDER BY Numar")),
                    p);
}

// How strict refuzDispozitii is. The transport must match in all three cases; DinDispozitiv adds
// the demand that AddFromDevice is filled, and Livrata drops the demand that Livrat is still
// empty.
enum class TScriereDisp {
    Deschisa,      // an open disposition
    DinDispozitiv, // an open one that still takes elements from the device
    Livrata,       // an open or delivered one
};

// Locks the dispositions and answers why a write into them must not happen: one is gone,
// carries another transport than the one chosen, is delivered or no longer takes elements
// from the device, as AFel asks. Empty when the write may go on.
QString refuzDispozitii(TDataModuleOrvellClient& dm, const QList<int>& ANumere,
                        const QMap<int, QString>& ATransport, TScriereDisp AFel = TScriereDisp::Deschisa) {
    // With no numbers there is nothing to lock or refuse, and the query would get an empty IN
    // list.
    if (ANumere.isEmpty())
        return QString();
    const DbResult r = blocheazaDispozitii(dm, ANumere);
    for (int n : ANumere) {
        const auto rand =
            std::find_if(r.rows.begin(), r.rows.end(), [&](const auto& x) { return x[0].toInt() == n; });
        // The test for a missing row must stay first, as the later ones read through the iterator.
        // Comparing the transport guards the place about to be written: if the device chose
        // disposition 12 with transport T4 and the office has since changed it to T5, writing T4
        // would put the elements on the wrong transport. AddFromDevice holding only blanks counts
        // as switched off.
        if (rand == r.rows.end() || (*rand)[1].toString() != ATransport.value(n) ||
            (AFel == TScriereDisp::DinDispozitiv && (*rand)[3].toString().trimmed().isEmpty()))
            return Format(dm.TS().rsDispozitiaXSchimbata, {n});
        // Devices hold no office rights: a delivered disposition is closed to them.
        if (AFel != TScriereDisp::Livrata && !(*rand)[2].isNull())
            return Format(dm.TS().rsDispozitiaXLivrata, {n});
    }
    return QString();
}

// Who holds the element now, when a write conditioned on what was read found it changed.
QString cineALuat(TDataModuleOrvellClient& dm, const TCheieElement& AK) {
    // Called after an UPDATE touched no row, so it searches by the key alone, without the
    // conditions that failed. No row means the element itself is gone; otherwise the answer names
    // the user, the disposition ("-" when NULL) and the place now recorded.
    SqlParams p;
    const QString where = AK.Where(QStringLiteral("K"), p);
    const DbResult r =
        dm.ZRConn().ucDL().query(QStringLiteral("SELECT Locatie_user, NrDispLivrare, Locatie FROM ") +
                                     AK.Tabel + QStringLiteral(" WHERE ") + where,
                                 p);
    if (r.rowCount() == 0)
        return dm.TS().rsCodBareNegasit;
    const auto& x = r.rows[0];
    return Format(dm.TS().rsLuatDeXDispozitiaYLocatiaZ,
                  {x[0].toString(), x[1].isNull() ? QStringLiteral("-") : x[1].toString(), x[2].toString()});
}

} // namespace

// For work that follows a committed write. The data is already stored, so a failing step must not
// turn the answer into an error and make the user scan again; its message is added on a new line
// as a warning, and the colour stays as it was. Only Exception and its descendants are caught;
// other exception types go on to the caller.
void PasDupaScriere(const TZRTrsStringsV2& ATS, QString& AMsg, const std::function<void()>& APas) {
    try {
        APas();
    } catch (const Exception& e) {
        AMsg += kCRLF + Format(ATS.rsScrisAvertismentX, {e.message()});
    }
}

// Binds its values into the caller's AParams and returns the matching condition. With prefix K a
// glazing unit gives "CodBare=:KB", any other element "IDUnicOferta=:KI AND CodUnicElement=:KE".
// The prefix keeps these names apart from the others in the statement, such as Loc or Pachet, so a
// caller that adds parameters must avoid KB, KI and KE.
QString TCheieElement::Where(const QString& APrefix, SqlParams& AParams) const {
    if (!CodBare.isEmpty()) {
        AParams.set(APrefix + u'B', CodBare);
        return QStringLiteral("CodBare=:") + APrefix + u'B';
    }
    AParams.set(APrefix + u'I', IDUnicOferta);
    AParams.set(APrefix + u'E', CodUnicElement);
    return QStringLiteral("IDUnicOferta=:") + APrefix + QStringLiteral("I AND CodUnicElement=:") + APrefix +
           u'E';
}

// ---- location codes ------------------------------------------------------------------------------

namespace {

// Blank entries must go: every text starts and ends with the empty string, so one stray blank in
// the settings would make any code match.
QStringList intrari(const QStringList& lista) {
    QStringList l;
    for (const QString& s : lista)
        if (!s.trimmed().isEmpty())
            l.append(s.trimmed());
    return l;
}

} // namespace

// A list without usable entries sets no limit and accepts the code. The comparison is
// case-sensitive, so with the prefix "A" the code "A12" passes and "a12" does not.
bool EstePrefixLocatie(const QStringList& APrefixe, const QString& ACod) {
    const QStringList l = intrari(APrefixe);
    return l.isEmpty() ||
           std::any_of(l.begin(), l.end(), [&](const QString& p) { return ACod.startsWith(p); });
}

bool EsteSufixLocatie(const QStringList& ASufixe, const QString& ACod) {
    const QStringList l = intrari(ASufixe);
    return l.isEmpty() || std::any_of(l.begin(), l.end(), [&](const QString& s) { return ACod.endsWith(s); });
}

// One match is enough. With the prefix "A" and the suffix "-X", both "A12" and "B3-X" are places,
// while "B3" is not. The empty code is turned down first, because the two tests would accept it
// when their lists are empty.
bool EsteLocatieValida(const QStringList& APrefixe, const QStringList& ASufixe, const QString& ACod) {
    if (ACod.isEmpty())
        return false;
    return EstePrefixLocatie(APrefixe, ACod) || EsteSufixLocatie(ASufixe, ACod);
}

QStringList TabeleElementeDoiAni(TDataModuleOrvellClient& AdmOrvellC, const QDateTime& AData) {
    QStringList l;
    for (const TabelElemente& t : tabeleDoiAni(AdmOrvellC, AData))
        l.append(t.Nume);
    return l;
}

// ---- finished-product locations ------------------------------------------------------------------

void TOrvellClientInregProdFinit::PrelucreazaCodBare(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                                     QString& OutObj, QString& OutIDUnicOf, int& OutCodUnicOf,
                                                     bool swApelRecursiv) {
    // The three public entries differ only in the kind of row they place: the element itself, a
    // unique profile or a frame. They share Prelucreaza and with it the pending product, so a
    // product scanned through one entry is still pending when another is called.
    Prelucreaza(Fel::Elemente, sBC, {OutMsg, OutMsgColor, OutObj, OutIDUnicOf, OutCodUnicOf}, swApelRecursiv);
}

void TOrvellClientInregProdFinit::PrelucreazaCodBareProfileUnice(const QString& sBC, QString& OutMsg,
                                                                 int& OutMsgColor, QString& OutObj,
                                                                 QString& OutIDUnicOf, int& OutCodUnicOf,
                                                                 bool swApelRecursiv) {
    Prelucreaza(Fel::ProfileUnice, sBC, {OutMsg, OutMsgColor, OutObj, OutIDUnicOf, OutCodUnicOf},
                swApelRecursiv);
}

void TOrvellClientInregProdFinit::PrelucreazaCodBareRame(const QString& sBC, QString& OutMsg,
                                                         int& OutMsgColor, QString& OutObj,
                                                         QString& OutIDUnicOf, int& OutCodUnicOf,
                                                         bool swApelRecursiv) {
    Prelucreaza(Fel::Rame, sBC, {OutMsg, OutMsgColor, OutObj, OutIDUnicOf, OutCodUnicOf}, swApelRecursiv);
}

// Placing takes two scans: first the product, kept in FBCGasitAnterior, then the place. The same
// short code is thus read in two ways: "A-12" is looked up as a product when nothing is pending
// and taken as the place when something is. A code of 12 characters or more is a product in both
// cases and replaces the pending one.
void TOrvellClientInregProdFinit::Prelucreaza(Fel AFel, const QString& sBC, Iesiri O, bool swApelRecursiv) {
    O.Msg.clear();
    O.Obj.clear();
    O.IDUnicOf.clear();
    O.CodUnicOf = 0;
    // Kept for the catch below: the steps change FBCGasitAnterior on their way, and after an error
    // the device must stand where it stood before this scan, so the same code can be scanned
    // again.
    const QString pendinte = FBCGasitAnterior;
    try {
        if (!FBCGasitAnterior.isEmpty() && sBC.size() < 12) {
            PasLocatie(AFel, sBC, O);
            return;
        }
        PasProdus(AFel, sBC, O);
        // With a preset place a product scan is completed at once by a second pass with that
        // place. The pass reaches PasLocatie because a product is now pending and
        // SeteazaLocatiePrestabilita accepts only codes under 12 characters. The flag stops the
        // second pass from starting a third, and the texts are cleared so that the answer is the
        // one of the placing.
        if (!FBCGasitAnterior.isEmpty() && !FBCLocatiePrestabilita.isEmpty() && !swApelRecursiv) {
            O.Msg.clear();
            O.Obj.clear();
            O.IDUnicOf.clear();
            Prelucreaza(AFel, FBCLocatiePrestabilita, O, true);
        }
    } catch (const std::exception& e) {
        FBCGasitAnterior = pendinte;
        O.Msg = TextEroareMobil(FdmOrvellC, e);
        O.Color = 2;
    }
}

// Decides whether the scanned code may wait for a place. Not found or scanned by a sash, it clears
// the pending product; accepted, it becomes the pending one, with colour 1 when nothing is to be
// warned about. The row it leaves in the module's query is read again by PasLocatie, on a later
// call.
void TOrvellClientInregProdFinit::PasProdus(Fel AFel, const QString& sBC, Iesiri O) {
    TDataModuleOrvellClient& dm = FdmOrvellC;
    const TZRTrsStringsV2& ts = dm.TS();
    // A package code is accepted without a lookup. Whether the package has any rows shows only
    // when the place arrives and PasLocatie counts the rows it updated.
    if (sBC.startsWith(QLatin1String("PK"))) {
        FBCGasitAnterior = sBC;
        O.Msg = sBC;
        O.Color = 1;
        return;
    }
    // A profile or frame is found in two steps: the element by its bar code, then the wanted row
    // within that element. Either step failing gives the same answer, code not found.
    bool gasit = gasesteElement(dm, sBC);
    if (gasit && AFel == Fel::ProfileUnice)
        gasit = dm.CautaProfileUnice();
    else if (gasit && AFel == Fel::Rame)
        gasit = dm.CautaRame(false);
    if (!gasit) {
        FBCGasitAnterior.clear();
        O.Msg = ts.rsCodBareNegasit;
        O.Color = 2;
        return;
    }
    if (AFel == Fel::Elemente && doarTocul(dm)) {
        FBCGasitAnterior.clear();
        O.Msg = ts.rsScanatiDoarTocul;
        O.Color = 2;
        return;
    }
    TZRQuery& rand = AFel == Fel::Elemente ? dm.uqFerAccTerm()
                     : AFel == Fel::Rame   ? dm.uqRame()
                                           : dm.uqProfileUnice();
    FBCGasitAnterior = sBC;
    // The two red answers are warnings: a following location still records the place.
    const QString post = AFel == Fel::Elemente ? postNerealizat(dm) : QString();
    if (!post.isEmpty()) {
        O.Msg = Format(ts.rsXNerealizat, {post});
        O.Color = 2;
    } else if (!textCamp(rand, u"Defect_user").isEmpty()) {
        O.Msg = ts.rsProdusulEsteDefect;
        O.Color = 2;
    } else {
        O.Msg = sBC;
        O.Color = 1;
    }
    O.Obj = textCamp(rand, u"Denumire");
    O.IDUnicOf = textCamp(rand, u"IDUnicOferta");
    O.CodUnicOf = intCamp(rand, u"CodUnicOferta").toInt();
}

// Records the place for the pending product. A package is moved as a whole; a single row is
// written only if it still stands where the product scan saw it. What is written depends on the
// kind: an element also leaves its package and has its station recorded afterwards.
void TOrvellClientInregProdFinit::PasLocatie(Fel AFel, const QString& sBC, Iesiri O) {
    TDataModuleOrvellClient& dm = FdmOrvellC;
    TZRConnection& c = dm.ZRConn();
    DbConnection& db = c.ucDL();
    const TZRTrsStringsV2& ts = dm.TS();
    // A refusal drops the pending product, so the user starts again with the product. This differs
    // from an exception, after which Prelucreaza puts the pending product back.
    const auto refuza = [&](const QString& msg) {
        O.Msg = msg;
        O.Color = 2;
        FBCGasitAnterior.clear();
    };
    if (sBC.isEmpty())
        return refuza(ts.rsLocatieVida);
    if (!EsteLocatieValida(c.PrefixeLocatii(), c.SufixeLocatii(), sBC))
        return refuza(Format(ts.rsPrefixSauSufixInvalidPentruLocatiaX, {sBC}));
    // The code is checked with its "LOC" mark still on, then stored without it: "LOCA5" is
    // recorded as "A5". A bare "LOC" leaves nothing and is refused like an empty place.
    const QString locatie = startsWithTextAscii(sBC, u"LOC") ? sBC.mid(3) : sBC;
    if (locatie.isEmpty())
        return refuza(ts.rsLocatieVida);
    const QString user = c.UserNameOrvell();
    const QString now = c.SQL_NOW();

    // Packages hold elements only, so a place for a package is an error for profiles and frames.
    // The exceptions end in the catch of Prelucreaza and become its red answer.
    if (FBCGasitAnterior.startsWith(QLatin1String("PK"))) {
        if (AFel == Fel::ProfileUnice)
            throw EDatabaseError(QStringLiteral("Nu se pot crea pachete pentru profile"));
        if (AFel == Fel::Rame)
            throw EDatabaseError(QStringLiteral("Nu se pot crea pachete pentru cadre"));
        qint64 randuri = 0;
        const SqlParams p{{QStringLiteral("Loc"), locatie},
                          {QStringLiteral("LocUser"), user},
                          {QStringLiteral("Pachet"), FBCGasitAnterior}};
        // The package's rows may be spread over several tables, so the updates share one
        // transaction and the package moves whole or not at all. Only the place, its time and the
        // user change: the rows keep their package, and their history of places is not extended. A
        // sum of 0 over the tables means that no row carries this code.
        inTranzactie(db, [&] {
            for (const TabelElemente& t : tabeleDoiAni(dm, dm.DataDePeServer()))
                randuri += db.exec(QStringLiteral("UPDATE ") + t.Nume +
                                       QStringLiteral(" SET Locatie=:Loc, DataLocatie=") + now +
                                       QStringLiteral(", Locatie_user=:LocUser WHERE Pachet=:Pachet"),
                                   p);
        });
        if (randuri == 0)
            return refuza(ts.rsCodBareNegasit);
        // The package's own code names it: the core's element row belongs to an earlier scan.
        O.Msg = FBCLocatiePrestabilita.isEmpty() ? QStringLiteral("OK")
                                                 : FBCGasitAnterior + kCRLF + QStringLiteral("OK");
        O.Color = 0;
        FBCGasitAnterior.clear();
        return;
    }

    TZRQuery& rand = AFel == Fel::Elemente ? dm.uqFerAccTerm()
                     : AFel == Fel::Rame   ? dm.uqRame()
                                           : dm.uqProfileUnice();
    // The query still has to hold the row of the earlier product scan; without it there is neither
    // a key nor an old place to compare with.
    if (!areRand(rand))
        return refuza(ts.rsCodBareNegasit);
    const QString denumire = textCamp(rand, u"Denumire");
    O.Obj = denumire;
    O.IDUnicOf = textCamp(rand, u"IDUnicOferta");
    O.CodUnicOf = intCamp(rand, u"CodUnicOferta").toInt();
    const QString istoric = ActualizeazaLocatiiTrecute(rand);

    QString tabel;
    QString where;
    SqlParams p;
    // An element is keyed by what the lookup matched, a frame or profile by the condition the
    // module builds for it. Both end in the same three values, table, condition and parameters, so
    // the write below is written once.
    if (AFel == Fel::Elemente) {
        const TCheieElement k = cheieGasit(dm);
        tabel = k.Tabel;
        where = k.Where(QStringLiteral("K"), p);
    } else {
        const TConditieSQL cmd =
            AFel == Fel::Rame ? dm.Element().ConditieRama(false) : dm.Element().ConditieProfilUnic();
        tabel = AFel == Fel::Rame ? dm.GasitRame() : dm.GasitProfileUnice();
        where = cmd.Where;
        p = cmd.Params;
    }
    if (tabel.isEmpty())
        return refuza(ts.rsCodBareNegasit);
    // Read afresh because the row in the module may be old by now. An element already in this
    // place is refused, so its date, user and history stay untouched. When the row is gone the
    // code goes on, and the UPDATE that matches nothing leads to the not-found answer.
    const DbResult r =
        db.query(QStringLiteral("SELECT Locatie FROM ") + tabel + QStringLiteral(" WHERE ") + where, p);
    if (r.rowCount() > 0 && r.rows[0][0].toString() == locatie)
        return refuza(ts.rsDejaInLocatie);
    // The history was built from the row the product scan read: the write holds only while
    // the element still stands where that row put it.
    const QString whereCheie = where;
    where += QStringLiteral(" AND COALESCE(Locatie,'')=:LocV");
    // Suppose the product scan read place A1 and another device has since moved the element to B2:
    // the condition on A1 matches no row, and a history that lacks B2 is not written over the
    // newer one.
    p.set(QStringLiteral("LocV"), textComparat(textCamp(rand, u"Locatie")));

    p.set(QStringLiteral("Loc"), locatie);
    p.set(QStringLiteral("LocUser"), user);
    p.set(QStringLiteral("LocTrec"), istoric);
    QString set = QStringLiteral("Locatie=:Loc, DataLocatie=") + now +
                  QStringLiteral(", Locatie_user=:LocUser, LocatiiTrecute=:LocTrec");
    // An element placed on its own leaves its package; otherwise the next move of the package
    // would carry it along.
    if (AFel == Fel::Elemente) {
        set += QStringLiteral(", Pachet=:Pachet");
        p.set(QStringLiteral("Pachet"), QStringLiteral(""));
    }
    const qint64 n = db.exec(QStringLiteral("UPDATE ") + tabel + QStringLiteral(" SET ") + set +
                                 QStringLiteral(" WHERE ") + where,
                             p);
    if (n == 0) {
        // Searches by the key alone, since the condition on the old place is what failed. A row
        // found here means someone else moved the element, and the answer names that user and
        // place; no row means it was deleted.
        const DbResult acum = db.query(QStringLiteral("SELECT Locatie_user, Locatie FROM ") + tabel +
                                           QStringLiteral(" WHERE ") + whereCheie,
                                       p);
        if (acum.rowCount() == 0)
            return refuza(ts.rsCodBareNegasit);
        return refuza(Format(ts.rsLuatDeXDispozitiaYLocatiaZ,
                             {acum.rows[0][0].toString(), QStringLiteral("-"), acum.rows[0][1].toString()}));
    }
    // Copied before the member is cleared, as the station check below still needs the code.
    const QString produs = FBCGasitAnterior;
    FBCGasitAnterior.clear();
    // With a preset place the user scans only the product and sees a single answer, so its name
    // goes above the OK. Otherwise the product scan has already shown it.
    O.Msg = FBCLocatiePrestabilita.isEmpty() ? QStringLiteral("OK") : denumire + kCRLF + QStringLiteral("OK");
    O.Color = 0;
    if (AFel != Fel::Elemente)
        return;
    PasDupaScriere(ts, O.Msg, [&] { dm.VerificaCodBare_FiindLogat_NrPostPendarSrv(produs); });
}

void TOrvellClientInregProdFinit::SeteazaLocatiePrestabilita(const QString& sBC, QString& OutMsg,
                                                             int& OutMsgColor) {
    // The pending product is dropped first, so a product scanned before the change cannot end up
    // in the new preset place. The limit is the one Prelucreaza uses to tell a place from a
    // product: 11 characters are accepted, 12 are refused. A refused code also removes the earlier
    // preset. Prefixes and suffixes are checked later, when a product is placed.
    FBCGasitAnterior.clear();
    if (!sBC.isEmpty() && sBC.size() < 12) {
        FBCLocatiePrestabilita = sBC;
        OutMsg = QStringLiteral("OK");
        OutMsgColor = 0;
        return;
    }
    FBCLocatiePrestabilita.clear();
    OutMsg = sBC.isEmpty() ? FdmOrvellC.TS().rsLocatieVida : FdmOrvellC.TS().rsLocatieMaiMareDe12;
    OutMsgColor = 2;
}

void TOrvellClientInregProdFinit::Reseteaza() {
    FBCGasitAnterior.clear();
    FBCLocatiePrestabilita.clear();
}

// ---- delivery ------------------------------------------------------------------------------------

TOrvellClientLivrare::TOrvellClientLivrare(TDataModuleOrvellClient& AdmOrvellC)
    : FdmOrvellC(AdmOrvellC), FuqOferte(std::make_unique<TZRQuery>(&AdmOrvellC.ZRConn().ucDL())) {}

TOrvellClientLivrare::~TOrvellClientLivrare() = default;

// Limits a statement to the chosen dispositions; for 12 and 15 it returns "NrDispLivrare IN (:D0,
// :D1)" and binds both. Without a selection it throws, as there is no valid IN list to build.
// Other parameters of the same statement must not be named D0, D1 and so on.
QString TOrvellClientLivrare::FiltruDispozitii(SqlParams& AParams) const {
    if (FDispozitii.isEmpty())
        throw EDatabaseError(FdmOrvellC.TS().rsNuEsteSelectataNiciODispozitieDeLivrare);
    return QStringLiteral("NrDispLivrare IN (") + listaParametri(QStringLiteral("D"), FDispozitii, AParams) +
           u')';
}

// Reloads the orders of the selection, by disposition or by group; the callers pass 0 for the one
// not used. Both years add to the same SQL text, so the old text must be cleared first. If neither
// year adds any, the query stays closed, and callers test Active() before using it.
void TOrvellClientLivrare::RefaOferte(int ANrDisp, int AGrupa) {
    FuqOferte->Close();
    FuqOferte->ClearSQL();
    const QDateTime acum = FdmOrvellC.DataDePeServer();
    for (const QDateTime& d : {acum, acum.addMonths(-12)})
        SQLOferteDispLivrare(FdmOrvellC, *FuqOferte, d, QDateTime(), false, ANrDisp, AGrupa, QString(),
                             QString());
    if (!FuqOferte->SQL().isEmpty())
        FuqOferte->Open();
}

// The old selection is dropped before anything is checked, so a number below 1 or an unknown one
// leaves no disposition chosen and the next delivery scan answers with the error about a missing
// selection. Errors of the database are not caught here and reach the caller.
bool TOrvellClientLivrare::SetNrDispLivrare2(int Value, QString& OutCodTransport, QString& OutItems,
                                             bool& OutLivrareFinalizata) {
    OutCodTransport.clear();
    OutItems.clear();
    OutLivrareFinalizata = false;
    FNrDispLivrare = Value;
    FGrupaDispLivrare = 0;
    FCoduriTransport.clear();
    FDispozitii.clear();
    FAddFromDevice = false;
    FuqOferte->Close();
    // Elements without a disposition carry 0 or nothing: no number below 1 may select them.
    if (Value < 1)
        return false;
    TZRConnection& c = FdmOrvellC.ZRConn();
    const DbResult r = c.ucDL().query(QStringLiteral("SELECT CodTransport, AddFromDevice FROM ") +
                                          c.TblNames().DispLivrare + QStringLiteral(" WHERE Numar=:N"),
                                      {{QStringLiteral("N"), Value}});
    if (r.rowCount() == 0)
        return false;
    FCoduriTransport.insert(Value, r.rows[0][0].toString());
    FDispozitii = {Value};
    FAddFromDevice = !r.rows[0][1].toString().trimmed().isEmpty();
    RefaOferte(Value, 0);
    // A disposition that takes its elements from the device may start empty.
    if (!FuqOferte->Active() && !FAddFromDevice)
        return false;
    // This is more than a listing: if the rows already stand on the transport, ListaArticole also
    // marks an open disposition as delivered, so merely choosing one can write.
    ListaArticole(OutItems, OutLivrareFinalizata);
    OutCodTransport = FCoduriTransport.value(Value);
    return true;
}

// Chooses the dispositions of a group together, each keeping its own transport. FNrDispLivrare
// becomes 0 and FAddFromDevice false, so with a group chosen no element without a disposition can
// be taken in: there would be no single disposition to give it to.
bool TOrvellClientLivrare::SetGrupaDispLivrare(int Value, QString& OutCoduriTransport, QString& OutItems,
                                               bool& OutLivrareFinalizata) {
    OutCoduriTransport.clear();
    OutItems.clear();
    OutLivrareFinalizata = false;
    FNrDispLivrare = 0;
    FGrupaDispLivrare = Value;
    FCoduriTransport.clear();
    FDispozitii.clear();
    FAddFromDevice = false;
    FuqOferte->Close();
    // Group 0 is what an ungrouped disposition carries: it is no group and selects nothing.
    if (Value < 1) {
        OutItems = FdmOrvellC.TS().rsGrupaGoalaNuSelecteazaNimic;
        return false;
    }
    TZRConnection& c = FdmOrvellC.ZRConn();
    const DbResult r =
        c.ucDL().query(QStringLiteral("SELECT Numar, CodTransport FROM ") + c.TblNames().DispLivrare +
                           QStringLiteral(" WHERE Grupa=:G ORDER BY Numar"),
                       {{QStringLiteral("G"), Value}});
    if (r.rowCount() == 0)
        return false;
    QStringList coduri;
    for (const auto& rand : r.rows) {
        const int n = rand[0].toInt();
        FCoduriTransport.insert(n, rand[1].toString());
        FDispozitii.append(n);
        coduri.append(rand[1].toString());
    }
    OutCoduriTransport = coduri.join(u',');
    RefaOferte(0, Value);
    // Unlike a single disposition that takes elements from the device, a group whose orders query
    // did not open is turned down.
    if (!FuqOferte->Active()) {
        OutCoduriTransport.clear();
        return false;
    }
    ListaArticole(OutItems, OutLivrareFinalizata);
    return true;
}

// Loads all rows of a package onto their transports. It first reads without locks which
// dispositions the package touches, then locks those, then reads the package again under lock and
// compares. Dispositions are locked before element rows, as in the other delivery writes here;
// changing that order in one place could make two devices block each other.
bool TOrvellClientLivrare::IncarcaPachet(const QString& sBC, QString& OutMsg, int& OutMsgColor) {
    TDataModuleOrvellClient& dm = FdmOrvellC;
    TZRConnection& c = dm.ZRConn();
    DbConnection& db = c.ucDL();
    const QList<TabelElemente> tabele = tabeleDoiAni(dm, dm.DataDePeServer());
    const SqlParams pp{{QStringLiteral("Pachet"), sBC}};
    const auto dispozitiiPachet = [&](bool ABlocat) {
        QSet<int> d;
        for (const TabelElemente& t : tabele) {
            const QString sql = ABlocat ? SelectBlocat(db.serverType(), QStringLiteral("NrDispLivrare"),
                                                       t.Nume, QStringLiteral("Pachet=:Pachet"))
                                        : QStringLiteral("SELECT DISTINCT NrDispLivrare FROM ") + t.Nume +
                                              QStringLiteral(" WHERE Pachet=:Pachet");
            // A missing disposition counts as 0. A package with rows in 12, 12 and NULL gives the
            // set {0, 12}; with only 12 chosen, the 0 is outside the selection and the whole
            // package is refused.
            for (const auto& rand : db.query(sql, pp).rows)
                d.insert(rand[0].isNull() ? 0 : rand[0].toInt());
        }
        return d;
    };
    const auto refuz = [&](const QString& AMsg) {
        OutMsg = AMsg;
        OutMsgColor = 2;
        return false;
    };
    // A package is judged on all its rows: it is loaded only when every row belongs to the
    // selection, each row taking its own disposition's transport.
    const QSet<int> citite = dispozitiiPachet(false);
    const auto inSelectie = [&](int n) { return FCoduriTransport.contains(n); };
    if (citite.isEmpty() || !std::all_of(citite.begin(), citite.end(), inSelectie))
        return refuz(dm.TS().rsNuSeLivreaza);
    DbTransaction tr(db);
    const QString motiv = refuzDispozitii(dm, citite.values(), FCoduriTransport);
    if (!motiv.isEmpty())
        return refuz(motiv);
    // Read again under lock: a row moved meanwhile to another disposition stops the package.
    if (dispozitiiPachet(true) != citite)
        return refuz(dm.TS().rsNuSeLivreaza);
    // One pass for each disposition, because the place written is that disposition's own
    // transport. A package with rows in 12 (T4) and 15 (T7) gets T4 on the first and T7 on the
    // others. The package code stays on the rows.
    for (int n : citite) {
        SqlParams p = pp;
        p.set(QStringLiteral("Loc"), FCoduriTransport.value(n));
        p.set(QStringLiteral("LocUser"), c.UserNameOrvell());
        p.set(QStringLiteral("N"), n);
        for (const TabelElemente& t : tabele)
            db.exec(QStringLiteral("UPDATE ") + t.Nume + QStringLiteral(" SET Locatie=:Loc, DataLocatie=") +
                        c.SQL_NOW() +
                        QStringLiteral(", Locatie_user=:LocUser WHERE Pachet=:Pachet AND NrDispLivrare=:N"),
                    p);
    }
    tr.commit();
    OutMsg = QStringLiteral("OK");
    OutMsgColor = 0;
    return true;
}

// Packs the elements this device has loaded, as gathered in FListaBC. Dropping the first letter of
// the scan gives the package code: "CDPK15" creates "DPK15". That code is also written as the
// place, so ListaArticole lists the package as not loaded until a scan of "DPK15" lets
// IncarcaPachet write the transport.
bool TOrvellClientLivrare::CreeazaPachetLivrare(const QString& sBC, QString& OutMsg, int& OutMsgColor) {
    TDataModuleOrvellClient& dm = FdmOrvellC;
    TZRConnection& c = dm.ZRConn();
    DbConnection& db = c.ucDL();
    const QString cod = sBC.mid(1);
    OutMsg.clear();
    // Nothing was loaded since the last package: colour 3 with an empty message, and no
    // transaction is opened.
    if (FListaBC.isEmpty()) {
        OutMsgColor = 3;
        return false;
    }
    DbTransaction tr(db);
    // The elements this device loaded may still be packed after their loading completed
    // the delivery.
    const QString motiv = refuzDispozitii(dm, FDispozitii, FCoduriTransport, TScriereDisp::Livrata);
    if (!motiv.isEmpty()) {
        OutMsg = motiv;
        OutMsgColor = 2;
        return false;
    }
    qint64 randuri = 0;
    for (const TBCScanat& e : std::as_const(FListaBC)) {
        // Built anew for each element, as the two key forms bind different names. The filter also
        // matters because choosing another disposition does not empty FListaBC: elements loaded
        // under the earlier choice are then left out.
        SqlParams p{{QStringLiteral("Cod"), cod}, {QStringLiteral("LocUser"), c.UserNameOrvell()}};
        // Only elements still in the selection: one taken out meanwhile stays where it is.
        const QString where =
            e.Cheie.Where(QStringLiteral("K"), p) + QStringLiteral(" AND ") + FiltruDispozitii(p);
        randuri += db.exec(QStringLiteral("UPDATE ") + e.Cheie.Tabel +
                               QStringLiteral(" SET Locatie=:Cod, DataLocatie=") + c.SQL_NOW() +
                               QStringLiteral(", Locatie_user=:LocUser, Pachet=:Cod WHERE ") + where,
                           p);
    }
    tr.commit();
    // The size is taken before the list is emptied, for the comparison that follows. If one of 5
    // loaded elements was moved away, 4 rows are written, the message says 4 of 5 in colour 2, and
    // the result is still true because data was changed. The list is emptied even when no row
    // matched.
    const qsizetype total = FListaBC.size();
    FListaBC.clear();
    if (randuri < total) {
        OutMsg = Format(dm.TS().rsPachetCreatCuXDinY, {randuri, total});
        OutMsgColor = 2;
    } else {
        OutMsgColor = 0;
    }
    return randuri > 0;
}

// Sorts the scan by its first letters: PK and DPK load a package, CDPK creates one, anything else
// is looked up as an element. Whatever the outcome, the list of the selection is then rebuilt. On
// an exception the error text goes into OutItems and the message is just "Error".
void TOrvellClientLivrare::PrelucreazaCodBare(const QString& sBC, QString& OutItems, QString& OutMsg,
                                              int& OutMsgColor, bool& OutLivrareFinalizata, QString& OutObj,
                                              QString& OutIDUnicOf, int& OutCodUnicOf) {
    OutCodUnicOf = 0;
    OutItems.clear();
    OutMsg.clear();
    OutObj.clear();
    OutIDUnicOf.clear();
    OutLivrareFinalizata = false;
    TDataModuleOrvellClient& dm = FdmOrvellC;
    const TZRTrsStringsV2& ts = dm.TS();
    bool scris = false;
    try {
        if (FDispozitii.isEmpty())
            throw EDatabaseError(ts.rsNuEsteSelectataNiciODispozitieDeLivrare);
        if (sBC.startsWith(QLatin1String("PK")) || sBC.startsWith(QLatin1String("DPK"))) {
            scris = IncarcaPachet(sBC, OutMsg, OutMsgColor);
        } else if (sBC.startsWith(QLatin1String("CDPK"))) {
            scris = CreeazaPachetLivrare(sBC, OutMsg, OutMsgColor);
        } else if (!gasesteElement(dm, sBC)) {
            OutMsg = ts.rsCodBareNegasit;
            OutMsgColor = 2;
        } else {
            scris = IncarcaElement(sBC, OutMsg, OutMsgColor, OutObj, OutIDUnicOf, OutCodUnicOf);
            if (scris)
                PasDupaScriere(ts, OutMsg, [&] { dm.VerificaCodBare_FiindLogat_NrPostPendarSrv(sBC); });
        }
        // After a write, a failing list is only a warning, because the loading is stored and must
        // not be reported as an error. If nothing was written, the same failure goes to the catch
        // below.
        if (scris)
            PasDupaScriere(ts, OutMsg, [&] { ListaArticole(OutItems, OutLivrareFinalizata); });
        else
            ListaArticole(OutItems, OutLivrareFinalizata);
    } catch (const Exception& e) {
        OutItems = TextEroareMobil(FdmOrvellC, e);
        OutMsg = QStringLiteral("Error");
        OutMsgColor = 2;
        OutLivrareFinalizata = false;
    }
}

// Loads one element onto the transport of its disposition. The tests run on the row the lookup
// left in the module and need no lock; the write then repeats what they relied on in its
// condition, so a change in between stops it. The order of the tests decides which reason the user
// sees first.
bool TOrvellClientLivrare::IncarcaElement(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                          QString& OutObj, QString& OutIDUnicOf, int& OutCodUnicOf) {
    TDataModuleOrvellClient& dm = FdmOrvellC;
    const TZRTrsStringsV2& ts = dm.TS();
    TZRQuery& rand = dm.uqFerAccTerm();
    OutObj = textCamp(rand, u"Denumire");
    OutIDUnicOf = textCamp(rand, u"IDUnicOferta");
    OutCodUnicOf = intCamp(rand, u"CodUnicOferta").toInt();
    const int nr = intCamp(rand, u"NrDispLivrare").toInt();
    // An element without a disposition can be taken into the chosen one, but only if that
    // disposition accepts elements from the device. One that already belongs to a disposition
    // outside the selection is refused, even if the chosen one accepts elements.
    const bool luat = nr == 0 && FAddFromDevice;
    const QString post = postNerealizat(dm);
    // Set in advance for the refusals that follow, which then fill in only their text; the success
    // path sets 0 at the end.
    OutMsgColor = 2;
    if (doarTocul(dm)) {
        OutMsg = ts.rsScanatiDoarTocul;
        return false;
    }
    if (!FCoduriTransport.contains(nr) && !luat) {
        OutMsg = ts.rsNuSeLivreaza;
        return false;
    }
    if (!post.isEmpty()) {
        OutMsg = Format(ts.rsXNerealizatNuSeIncarca, {post});
        return false;
    }
    if (!textCamp(rand, u"Defect_user").isEmpty()) {
        OutMsg = ts.rsDefectNuSeIncarca;
        return false;
    }
    TZRConnection& c = dm.ZRConn();
    DbConnection& db = c.ucDL();
    const TCheieElement k = cheieGasit(dm);
    // The disposition whose transport becomes the element's place. An element taken in while 12 is
    // chosen gets 12; with a group chosen, an element of 15 gets the transport of 15.
    const int tinta = luat ? FNrDispLivrare : nr;
    SqlParams p{{QStringLiteral("Loc"), FCoduriTransport.value(tinta)},
                {QStringLiteral("LocUser"), c.UserNameOrvell()},
                {QStringLiteral("LocTrec"), ActualizeazaLocatiiTrecute(rand)},
                {QStringLiteral("Pachet"), QStringLiteral("")},
                {QStringLiteral("PachetV"), textComparat(textCamp(rand, u"Pachet"))}};
    QString set = QStringLiteral("Locatie=:Loc, DataLocatie=") + c.SQL_NOW() +
                  QStringLiteral(", Locatie_user=:LocUser, LocatiiTrecute=:LocTrec, Pachet=:Pachet");
    // For an element taken in this writes its new disposition. For one already there it writes the
    // same number again, because with a single disposition chosen the element's number can only be
    // that one.
    if (FAddFromDevice && FNrDispLivrare >= 1) {
        set += QStringLiteral(", NrDispLivrare=:Nr");
        p.set(QStringLiteral("Nr"), FNrDispLivrare);
    }
    // The write holds only while the element is where the decision saw it: in the same
    // disposition (or none, when taken in) and the same package.
    QString where = k.Where(QStringLiteral("K"), p) + QStringLiteral(" AND COALESCE(Pachet,'')=:PachetV");
    // Two devices may both see a free element and take it in: the first write gives it a number,
    // this condition then matches no row for the second, and its user is told who has it.
    if (luat) {
        where += QStringLiteral(" AND (NrDispLivrare IS NULL OR NrDispLivrare=0)");
    } else {
        where += QStringLiteral(" AND NrDispLivrare=:NrV");
        p.set(QStringLiteral("NrV"), nr);
    }
    DbTransaction tr(db);
    // The disposition is checked under lock, after the element was judged, because the office may
    // have changed or closed it since it was chosen. For an element taken in, it must still accept
    // elements from the device.
    OutMsg = refuzDispozitii(dm, {tinta}, FCoduriTransport,
                             luat ? TScriereDisp::DinDispozitiv : TScriereDisp::Deschisa);
    if (!OutMsg.isEmpty())
        return false;
    if (db.exec(QStringLiteral("UPDATE ") + k.Tabel + QStringLiteral(" SET ") + set +
                    QStringLiteral(" WHERE ") + where,
                p) == 0) {
        OutMsg = cineALuat(dm, k);
        return false;
    }
    tr.commit();
    // An element taken in may belong to an order that FuqOferte has not loaded. Without the reload
    // ListaArticole would not find that order and would print the line without its order details.
    if (luat && !(FuqOferte->Active() && FuqOferte->Locate(QStringLiteral("IDUnicOferta"), OutIDUnicOf)))
        PasDupaScriere(ts, OutMsg, [&] { RefaOferte(FNrDispLivrare, 0); });
    // Scanning the same element again must not add it twice, or CreeazaPachetLivrare would count
    // it twice. The comparison is by key, not by scanned code, since two bars of one window can
    // carry different codes.
    if (std::none_of(FListaBC.begin(), FListaBC.end(), [&](const TBCScanat& e) { return e.Cheie == k; }))
        FListaBC.append({sBC, k, OutObj, textCamp(rand, u"NumeFisier"), OutCodUnicOf});
    OutMsg = QStringLiteral("OK");
    OutMsgColor = 0;
    return true;
}

// Lists the selection in two parts, first what is still to be loaded, then what stands on its
// transport, and completes the delivery when the first part is empty. Because of that write,
// calling it only to refresh a list can close dispositions.
void TOrvellClientLivrare::ListaArticole(QString& OutItems, bool& OutLivrareFinalizata) {
    TDataModuleOrvellClient& dm = FdmOrvellC;
    TZRConnection& c = dm.ZRConn();
    DbConnection& db = c.ucDL();
    QStringList pendinte, incarcate, pachete;
    QDateTime ultima;
    int randuri = 0;
    const QList<TabelElemente> tabele = tabeleDoiAni(dm, dm.DataDePeServer());
    SqlParams p;
    const QString filtru = FiltruDispozitii(p);
    const TAfisProdLivrare afis = c.AfisProdLiv();
    TZRQuery& of = *FuqOferte;
    for (const TabelElemente& t : tabele) {
        QString sql =
            QStringLiteral(
                "SELECT NrDispLivrare, Pachet, Locatie, DataLocatie, Denumire, IDUnicOferta FROM ") +
            t.Nume + QStringLiteral(" WHERE ") + filtru;
        if (!t.Fereastra)
            sql += QStringLiteral(" AND (LivrarePeFer IS NULL OR LivrarePeFer='')");
        const DbResult r = db.query(sql, p);
        for (const auto& rand : r.rows) {
            // Counted before the package test below can skip the row; the total only has to tell a
            // selection with rows from one without.
            ++randuri;
            const QString transport = FCoduriTransport.value(rand[0].toInt());
            // An element counts as loaded when its place equals its disposition's transport.
            // Showing an empty place as "--" also matters for that test: if the transport code
            // itself is empty, an element without a place would otherwise count as loaded.
            const QString loc = rand[2].toString().isEmpty() ? QStringLiteral("--") : rand[2].toString();
            const bool peTransport = loc == transport;
            // Looks for the latest loading time, which becomes the delivery time. It stands before
            // the package test so that each row of a package counts, not just the one that gets
            // the line. If three rows were loaded at 10:05, 10:20 and 10:12, the delivery time is
            // 10:20.
            if (peTransport && rand[3].toDateTime().isValid() &&
                (!ultima.isValid() || rand[3].toDateTime() > ultima))
                ultima = rand[3].toDateTime();
            QString linie;
            const QString pachet = rand[1].toString();
            // A package takes a single line, made from the first of its rows that is read; the
            // later ones are skipped.
            if (!pachet.isEmpty()) {
                if (pachete.contains(pachet))
                    continue;
                pachete.append(pachet);
                linie = loc + QStringLiteral(", ") + pachet;
            } else {
                const QString den = rand[4].toString();
                // Moves the cursor of FuqOferte to the element's order, from which the texts below
                // are read; the query may be closed when the selection has no orders. The setting
                // decides which order detail is shown and whether the place comes first or last.
                if (of.Active() && of.Locate(QStringLiteral("IDUnicOferta"), rand[5])) {
                    const QString ci = textCamp(of, u"CodIntern"), cuo = textCamp(of, u"CodUnicOferta");
                    QStringList parti;
                    switch (afis) {
                    case TAfisProdLivrare::Nume:
                        parti = {loc, textCamp(of, u"Nume"), den};
                        break;
                    case TAfisProdLivrare::DirectCodIntern:
                        parti = {ci, den, loc};
                        break;
                    case TAfisProdLivrare::CodUnicOferta:
                        parti = {loc, cuo, den};
                        break;
                    case TAfisProdLivrare::DirectCodUnicOferta:
                        parti = {cuo, den, loc};
                        break;
                    case TAfisProdLivrare::CodIntern:
                    default:
                        parti = {loc, ci, den};
                        break;
                    }
                    linie = parti.join(QStringLiteral(", "));
                } else {
                    linie = loc + QStringLiteral(", , ");
                }
            }
            (peTransport ? incarcate : pendinte).append(linie);
        }
    }
    // A selection without rows has nothing loaded: it is not complete.
    OutLivrareFinalizata = pendinte.isEmpty() && randuri > 0;
    // The flag handed back only says that nothing is pending; it can be true although nothing is
    // written, for instance when the disposition still takes elements from the device. Writing
    // also needs a valid loading time, as that is the value stored.
    if (OutLivrareFinalizata && ultima.isValid()) {
        // Only the selection's own dispositions, and only those still open: a delivered one
        // keeps the moment it was delivered.
        DbTransaction tr(db);
        // A disposition that takes elements from the device has no end the device could see:
        // it is completed once the office no longer lets it take them.
        QList<int> deschise;
        for (const auto& rand : blocheazaDispozitii(dm, FDispozitii).rows)
            if (rand[2].isNull() && rand[3].toString().trimmed().isEmpty())
                deschise.append(rand[0].toInt());
        // If every disposition is already delivered or still takes elements, nothing is written.
        // That keeps repeated listings from moving a delivery date.
        if (!deschise.isEmpty()) {
            SqlParams pt{{QStringLiteral("T"), ultima}};
            const QString in = listaParametri(QStringLiteral("D"), deschise, pt);
            db.exec(QStringLiteral("UPDATE ") + c.TblNames().DispLivrare +
                        QStringLiteral(" SET Livrat=:T WHERE Numar IN (") + in +
                        QStringLiteral(") AND Livrat IS NULL"),
                    pt);
            // The filter on LivrarePeFer is not used here, so accessories and glazing units that
            // travel on a window get the delivery date too, although they were not listed.
            for (const TabelElemente& t : tabele)
                db.exec(QStringLiteral("UPDATE ") + t.Nume +
                            QStringLiteral(" SET DataLivrare=:T WHERE NrDispLivrare IN (") + in + u')',
                        pt);
            tr.commit();
        }
    }
    std::sort(pendinte.begin(), pendinte.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QString s;
    for (const QString& l : std::as_const(pendinte))
        s += l + kCRLF;
    // Removes the last line end, since the separator below brings its own, and with it any blanks
    // at the end: a last line "A5, , " becomes "A5, ,".
    while (!s.isEmpty() && (s.back() == u'\r' || s.back() == u'\n' || s.back() == u' '))
        s.chop(1);
    if (!incarcate.isEmpty())
        s += kCRLF + QString(50, u'_') + kCRLF + cuCRLF(incarcate);
    OutItems = s;
}

// ---- package building ----------------------------------------------------------------------------

QString TOrvellClientPachetMobile::NumarArticoleIntroduse() const {
    return QString::number(FListaBC.size()) + QStringLiteral(" articole") + kCRLF;
}

// Gathers elements scan by scan in memory and writes nothing until a PK code closes the package.
// Both texts and the count are rebuilt from FListaBC each time, so after closing they come back
// empty with the count 0.
void TOrvellClientPachetMobile::PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod,
                                                    QString& OutOrderItems, QString& OutItems,
                                                    QString& OutMsg, int& OutMsgColor) {
    OutOrderItems.clear();
    OutItems.clear();
    OutMsg.clear();
    TDataModuleOrvellClient& dm = FdmOrvellC;
    const TZRTrsStringsV2& ts = dm.TS();
    try {
        if (sBC.startsWith(QLatin1String("PK"))) {
            TZRConnection& c = dm.ZRConn();
            DbConnection& db = c.ucDL();
            qsizetype scrise = 0;
            DbTransaction tr(db);
            // Counts elements, not rows: each one adds at most 1, so the number compares directly
            // with the size of the list. With 6 scanned and one deleted meanwhile, the message
            // says 5 of 6.
            for (const TBCScanat& e : std::as_const(FListaBC)) {
                SqlParams p{{QStringLiteral("Pachet"), sBC}};
                const QString where = e.Cheie.Where(QStringLiteral("K"), p);
                if (db.exec(QStringLiteral("UPDATE ") + e.Cheie.Tabel +
                                QStringLiteral(" SET Pachet=:Pachet, PachetData=") + c.SQL_NOW() +
                                QStringLiteral(" WHERE ") + where,
                            p) > 0)
                    ++scrise;
            }
            tr.commit();
            // The answer tells what the package holds: an element gone meanwhile is counted out.
            if (scrise < FListaBC.size()) {
                OutMsg = Format(ts.rsPachetCreatCuXDinY, {scrise, FListaBC.size()});
                OutMsgColor = 2;
            } else {
                OutMsg = ts.rsOKPachetCreat;
                OutMsgColor = 0;
            }
            // Emptied only after the commit. If an update throws, the list is still there and the
            // package code can be scanned again.
            FListaBC.clear();
        } else if (!gasesteElement(dm, sBC)) {
            OutMsg = ts.rsCodBareNegasit;
            OutMsgColor = 2;
        } else if (doarTocul(dm)) {
            OutMsg = ts.rsScanatiDoarTocul;
            OutMsgColor = 2;
        } else {
            TZRQuery& rand = dm.uqFerAccTerm();
            const TCheieElement k = cheieGasit(dm);
            // An element already in the list is not added again, yet the answer is the same colour
            // 1, so a second scan does no harm.
            if (std::none_of(FListaBC.begin(), FListaBC.end(),
                             [&](const TBCScanat& e) { return e.Cheie == k; }))
                FListaBC.append({sBC, k, textCamp(rand, u"Denumire"), textCamp(rand, u"NumeFisier"),
                                 intCamp(rand, u"CodUnicOferta").toInt()});
            OutMsgColor = 1;
        }
        NrArtIntrod = static_cast<int>(FListaBC.size());
        // Writes the file name once for each order, in the order of the first scans. Three
        // elements with order codes 501, 502 and 501 give two order lines and three element lines.
        QSet<int> comenzi;
        for (const TBCScanat& e : std::as_const(FListaBC)) {
            if (!comenzi.contains(e.CodUnicOferta)) {
                comenzi.insert(e.CodUnicOferta);
                OutOrderItems += e.NumeFisier + kCRLF;
            }
            OutItems += e.Denumire + kCRLF;
        }
    } catch (const Exception& e) {
        OutMsg = TextEroareMobil(FdmOrvellC, e);
        OutMsgColor = 2;
    }
}

namespace {

// The order lines before the element lines, when there are any.
void cuComenzi(const QString& comenzi, QString& elemente) {
    if (!comenzi.isEmpty())
        elemente = comenzi + kCRLF + elemente;
}

} // namespace

// The same step for callers with a single text: the order lines go above the element lines, with
// an empty line between them.
void TOrvellClientPachetMobile::PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod, QString& OutItems,
                                                   QString& OutMsg, int& OutMsgColor) {
    QString comenzi;
    PrelucreazaCodBare2(sBC, NrArtIntrod, comenzi, OutItems, OutMsg, OutMsgColor);
    cuComenzi(comenzi, OutItems);
}

// ---- package content -----------------------------------------------------------------------------

void TOrvellClientContinutPachet::PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod,
                                                      QString& OutOrderItems, QString& OutItems,
                                                      QString& OutMsg, int& OutMsgColor) {
    OutOrderItems.clear();
    OutItems.clear();
    OutMsg.clear();
    NrArtIntrod = 0;
    TDataModuleOrvellClient& dm = FdmOrvellC;
    try {
        // Only package codes can be listed; any other code is handed back as the message, in
        // colour 2, without touching the database.
        if (!sBC.startsWith(QLatin1String("PK")) && !sBC.startsWith(QLatin1String("DPK"))) {
            OutMsg = sBC;
            OutMsgColor = 2;
            return;
        }
        QStringList parti;
        // Joined with UNION ALL because a plain UNION would merge equal rows: two windows with the
        // same file and name must both be listed and counted.
        for (const TabelElemente& t : tabeleDoiAni(dm, dm.DataDePeServer()))
            parti.append(QStringLiteral("SELECT NumeFisier, Denumire FROM ") + t.Nume +
                         QStringLiteral(" WHERE Pachet=:Pachet"));
        OutMsg = sBC;
        OutMsgColor = 0;
        if (parti.isEmpty())
            return;
        TZRQuery q(&dm.ZRConn().ucDL());
        q.SQL().append(parti.join(QStringLiteral(" UNION ALL ")));
        q.Params().set(QStringLiteral("Pachet"), sBC);
        q.Open();
        // The loop starts a new heading whenever the file name changes, so the rows must come
        // sorted by it; unsorted, one file could appear under several headings.
        q.SetIndexFieldNames(QStringLiteral("NumeFisier;Denumire"));
        QString anterior;
        bool primul = true;
        for (q.First(); !q.Eof(); q.Next()) {
            const QString fis = textCamp(q, u"NumeFisier");
            // The flag is needed because the first file name can be empty and would then equal the
            // starting value of anterior, leaving the first group without its heading line.
            if (primul || fis != anterior) {
                if (!OutItems.isEmpty())
                    OutItems += kCRLF;
                OutItems += fis + kCRLF;
            }
            primul = false;
            anterior = fis;
            OutItems += QStringLiteral("   -> ") + textCamp(q, u"Denumire") + kCRLF;
            ++NrArtIntrod;
        }
    } catch (const Exception& e) {
        OutMsg = TextEroareMobil(FdmOrvellC, e);
        OutMsgColor = 2;
    }
}

// OutOrderItems is left empty by this client, the file names being headings inside the list, so
// the text passes through unchanged.
void TOrvellClientContinutPachet::PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod, QString& OutItems,
                                                     QString& OutMsg, int& OutMsgColor) {
    QString comenzi;
    PrelucreazaCodBare2(sBC, NrArtIntrod, comenzi, OutItems, OutMsg, OutMsgColor);
    cuComenzi(comenzi, OutItems);
}

// ---- order and frame locations -------------------------------------------------------------------

bool TOrvellClientLocatiiComanda::PrelucreazaCodIntern(const QString& sCodIntern, QString& OutItems,
                                                       QString& OutCoduriInterne, QString& OutMsg) {
    // Finds an order by its unique code or by part of its internal code, as the setting asks, and
    // lists where its elements stand. True means one order was chosen and listed. False with an
    // empty message means that several orders match and none exactly: OutCoduriInterne then holds
    // their codes to choose from.
    OutItems.clear();
    OutCoduriInterne.clear();
    OutMsg.clear();
    TDataModuleOrvellClient& dm = FdmOrvellC;
    TZRConnection& c = dm.ZRConn();
    const TZRTrsStringsV2& ts = dm.TS();
    try {
        const bool peCodUnic = c.CodUnicitatePendar() == TCodUnicitatePendar::CodUnicOferta;
        const QString cheie = peCodUnic ? QStringLiteral("CodUnicOferta") : QStringLiteral("CodIntern");
        const QString cod = sCodIntern.trimmed();
        bool numeric = false;
        const int codUnic = cod.toInt(&numeric);
        // An empty code would match every order; a unique code is a number on every server.
        if (cod.isEmpty() || (peCodUnic && !numeric)) {
            OutMsg = ts.rsCodBareNegasit;
            return false;
        }
        const QDateTime acum = dm.DataDePeServer();
        QStringList parti;
        for (const QDateTime& d : {acum, acum.addMonths(-12)}) {
            const QString t = TDataModuleOrvellClient::NumeTabelOferte(d);
            if (!c.TableExists_DL(t, false))
                continue;
            // Both years go into one result, so the searched column gets the common name Cheie,
            // and AnTabel records which year's table the row came from, as the element tables are
            // needed for that same year.
            parti.append(QStringLiteral("SELECT IDUnicOferta, ") + cheie + QStringLiteral(" AS Cheie, ") +
                         QString::number(d.date().year()) + QStringLiteral(" AS AnTabel FROM ") + t +
                         (peCodUnic ? QStringLiteral(" WHERE CodUnicOferta=:Cod")
                                    : QStringLiteral(" WHERE CodIntern LIKE :Cod") + kLikeEscape));
        }
        if (parti.isEmpty()) {
            OutMsg = ts.rsCodBareNegasit;
            return false;
        }
        // The unique code is bound as a number and must match exactly. The internal code is
        // searched as a part: "12" finds "12", "112" and "12/3". EscapeLike, together with the
        // escape clause in the SQL, makes a % or _ in the scanned code stand for itself.
        const DbResult r =
            c.ucDL().query(parti.join(QStringLiteral(" UNION ALL ")),
                           {{QStringLiteral("Cod"),
                             peCodUnic ? QVariant(codUnic) : QVariant(u'%' + EscapeLike(cod) + u'%')}});
        if (r.rowCount() == 0) {
            OutMsg = ts.rsCodBareNegasit;
            return false;
        }
        QStringList chei;
        int ales = -1;
        for (int i = 0; i < r.rowCount(); ++i) {
            chei.append(r.rows[i][1].toString());
            // An exact match wins over partial ones, and the first wins if there are several. With
            // "12", "112" and "12/3" found for "12", the first of these is listed; a single match
            // is taken below even if it is only partial.
            if (ales < 0 && r.rows[i][1].toString() == cod)
                ales = i;
        }
        OutCoduriInterne = chei.join(kCRLF);
        if (r.rowCount() == 1)
            ales = 0;
        if (ales < 0)
            return false;
        const QString id = r.rows[ales][0].toString();
        // The first of January of the order's year is enough to name the element tables that
        // belong with its order table. Today's date would look in the wrong tables for an order
        // from last year.
        const QDateTime an(QDate(r.rows[ales][2].toInt(), 1, 1), QTime(0, 0));
        const SqlParams p{{QStringLiteral("Id"), id}};
        const auto linii = [&](const QString& tabel, const QString& coloane) {
            QString s;
            const DbResult e = c.ucDL().query(QStringLiteral("SELECT ") + coloane + QStringLiteral(" FROM ") +
                                                  tabel + QStringLiteral(" WHERE IDUnicOferta=:Id"),
                                              p);
            for (const auto& rand : e.rows)
                s += rand[0].toString() + QStringLiteral(" - ") + rand[1].toString() + kCRLF;
            return s;
        };
        OutItems = linii(dm.NumeTabelFerestre(an), QStringLiteral("Locatie, Denumire")) + kCRLF +
                   linii(dm.NumeTabelAccesorii(an), QStringLiteral("Locatie, Denumire")) + kCRLF +
                   linii(dm.NumeTabelTermopane(an), QStringLiteral("Locatie, Denumire, NrTermopan"));
        return true;
    } catch (const Exception& e) {
        // The lists may be half built when a query fails, so the error is not sent along with a
        // partial answer.
        OutItems.clear();
        OutMsg = TextEroareMobil(FdmOrvellC, e);
        return false;
    }
}

// Lists the frames of the scanned element with their places, without writing anything. The element
// must be found first, because CautaRame searches within it; either search failing gives the same
// not-found answer. The rows are sorted by NrRama so that the list keeps a fixed order.
bool TOrvellClientLocatiiTocCcv::PrelucreazaCodBare(const QString& sCodBare, QString& OutListaRame,
                                                    QString& OutMsg, int& OutMsgColor) {
    OutListaRame.clear();
    OutMsg.clear();
    OutMsgColor = 3;
    TDataModuleOrvellClient& dm = FdmOrvellC;
    try {
        if (!gasesteElement(dm, sCodBare) || !dm.CautaRame(true)) {
            OutMsg = dm.TS().rsCodBareNegasit;
            OutMsgColor = 2;
            return false;
        }
        TZRQuery& q = dm.uqRame();
        q.SetIndexFieldNames(QStringLiteral("NrRama"));
        for (q.First(); !q.Eof(); q.Next())
            OutListaRame +=
                textCamp(q, u"Locatie") + QStringLiteral(" - ") + textCamp(q, u"Denumire") + kCRLF;
        OutMsgColor = 1;
        return true;
    } catch (const Exception& e) {
        // Lines gathered before the failure are dropped, so a partial list is not taken for the
        // full one.
        OutListaRame.clear();
        OutMsg = TextEroareMobil(FdmOrvellC, e);
        OutMsgColor = 2;
        return false;
    }
}

} // namespace zr
