// Element lookup: the scanned code in the yearly code tables, the element behind it (window,
// accessory or glazing unit) with the station's documents, and the station's blocks.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/QKDefs.h"
#include "foundation/ZRConnection.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "platform/db/DbDataSet.h"
#include "tracking/CampuriRand.h"
#include "translation/TZRTrsEngineV2.h"

#include <optional>
#include <utility>

namespace zr {

namespace {

// The search counts from 0 up to and including this value, so it tries at most eleven yearly
// tables.
constexpr int kAniInUrma = 10;

// Gives a station's column name, post(4) being "Post4", for use as text inside a statement.
QString post(int n) {
    return QStringLiteral("Post") + QString::number(n);
}

// The numbers of a station list that are positive integers; anything else never reaches SQL.
QList<int> numere(const QStringList& ALista) {
    // A list of "4", " 7 ", "0" and "x" gives 4 and 7: spaces around a number are accepted, zero
    // and words are dropped. Order and duplicates are kept.
    QList<int> l;
    for (const QString& s : ALista) {
        const std::optional<int> n = readInt32(QStringView(s).trimmed());
        if (n && *n > 0)
            l.append(*n);
    }
    return l;
}

// Opens the rows of a found table that the condition names; a table without such rows is
// forgotten, so later commands do not act on it.
// ACitit: the rows, already read with the code.
bool deschideRanduri(TZRQuery& q, QString& tabel, const TConditieSQL& c, const DbResult* ACitit = nullptr) {
    // Text and parameters are set even when the rows come from ACitit, so that the query describes
    // the rows it holds.
    q.ClearSQL();
    q.SQL() << QStringLiteral("SELECT * FROM ") + tabel << QStringLiteral("WHERE ") + c.Where;
    q.Params() = c.Params;
    if (ACitit)
        loadDbResult(*ACitit, q);
    else
        q.Open();
    if (q.IsEmpty()) {
        // The parameter is a reference to the caller's field, such as FElement.Rame, so clearing
        // it here changes the element found.
        tabel.clear();
        q.Close();
        return false;
    }
    return true;
}

// The station's column of the first row the condition names; empty when there is none.
QString starePost(DbConnection& db, const QString& tabel, int nrPost, const TConditieSQL& c) {
    const DbResult r = db.query(QStringLiteral("SELECT IDUnicOferta, ") + post(nrPost) +
                                    QStringLiteral(" FROM ") + tabel + QStringLiteral(" WHERE ") + c.Where,
                                c.Params);
    // A missing row and a NULL column both give an empty text, which AplicaBlocari treats like
    // 'NO': nothing recorded yet.
    if (r.rowCount() == 0)
        return QString();
    const QVariant v = r.rows[0][1];
    return v.isNull() ? QString() : v.toString();
}

// A glazing unit's code: "T" first, or 13 to 15 characters.
bool EsteCodTermopan(const QString& ACod) {
    return ACod.startsWith(u'T') || (ACod.size() >= 13 && ACod.size() <= 15);
}

// The columns [ADe, APanaLa) of a result, with all its rows.
DbResult coloaneRezultat(const DbResult& r, int ADe, int APanaLa) {
    // The upper bound is not included: from 0 to 8 copies columns 0 to 7. Names and values are cut
    // by the same bounds and so stay aligned.
    DbResult p;
    p.fields.assign(r.fields.begin() + ADe, r.fields.begin() + APanaLa);
    for (const QVector<QVariant>& rand : r.rows)
        p.rows.append(rand.mid(ADe, APanaLa - ADe));
    return p;
}

// Returns a null value when there is no row, no such column or a NULL in it. Callers can thus tell
// a missing number from a real 0.
QVariant intSauNull(ClientDataSet& q, QStringView coloana) {
    if (!areRand(q))
        return QVariant();
    Field* f = q.FindField(coloana);
    return f && !f->IsNull() ? QVariant(f->AsInteger()) : QVariant();
}

// A documents table just used goes first among those expected, the oldest beyond the limit out.
void Asteptat(QStringList& AAsteptate, const QString& ATabel) {
    // Removing the name before putting it in front prevents duplicates: using C with the list A,
    // C, B gives C, A, B.
    AAsteptate.removeAll(ATabel);
    AAsteptate.prepend(ATabel);
    while (AAsteptate.size() > TDataModuleOrvellClient::kDocumenteAsteptate)
        AAsteptate.removeLast();
}

// The alias of the i-th of n documents tables joined: the base alias alone for one.
QString aliasDocumente(const QString& ABaza, qsizetype n, qsizetype i) {
    // For the base B, one table is named B, while three are named B0, B1 and B2. Joins and column
    // lists both take their aliases from here and so agree.
    return n == 1 ? ABaza : ABaza + QString::number(i);
}

// A documents column: of the one table joined, or of whichever of n the row names.
QString coloanaDocumente(const QString& ABaza, qsizetype n, const QString& AColoana,
                         const QString& ANume = {}) {
    // A single table gives plain "B.Text3", with AS added only when another name is wanted.
    if (n == 1)
        return ABaza + u'.' + AColoana +
               (ANume.isEmpty() || ANume == AColoana ? QString() : QStringLiteral(" AS ") + ANume);
    // For two tables Text3 becomes CASE WHEN B0.CodBare IS NOT NULL THEN B0.Text3 WHEN B1.CodBare
    // IS NOT NULL THEN B1.Text3 END AS Text3. A row that joined none of them gets NULL.
    QString e = QStringLiteral("CASE");
    for (qsizetype i = 0; i < n; ++i) {
        const QString a = aliasDocumente(ABaza, n, i);
        // The key the table is joined by: present exactly when the row joined.
        e += QStringLiteral(" WHEN ") + a +
             (ABaza == u"B" ? QStringLiteral(".CodBare") : QStringLiteral(".IDUnicOferta")) +
             QStringLiteral(" IS NOT NULL THEN ") + a + u'.' + AColoana;
    }
    return e + QStringLiteral(" END AS ") + (ANume.isEmpty() ? AColoana : ANume);
}

// With several documents tables joined, each joins only where the row names it (any case). The
// name is a table of the product's catalog, a plain identifier: it goes into the text as such.
QString numitDeRand(const QString& AColoanaNume, const QString& ATabel, qsizetype n) {
    // A single table is joined by its key alone. Whether the row really names that table is
    // checked afterwards, when the names are compared before the rows are reused.
    if (n == 1)
        return QString();
    // The part up to the last dot is the database prefix, which the name stored in a row does not
    // carry. Lower case on both sides makes the comparison independent of spelling.
    const QString nume = ATabel.mid(ATabel.lastIndexOf(u'.') + 1).toLower();
    if (!EsteIdentificatorSimplu(nume))
        throw EDatabaseError(QStringLiteral("The documents table %1 has no plain name").arg(ATabel));
    return QStringLiteral(" AND LOWER(TRIM(") + AColoanaNume + QStringLiteral("))='") + nume + u'\'';
}

} // namespace

// A command without a table gives an empty text, so a table cleared by an earlier search step
// produces no UPDATE.
QString TDataModuleOrvellClient::TComandaSQL::Text() const {
    if (Tabel.isEmpty())
        return QString();
    return QStringLiteral("UPDATE ") + Tabel + QStringLiteral(" SET ") + Set + QStringLiteral("\r\nWHERE ") +
           Where;
}

// Joins the parameters of the WHERE part with those of the SET part. The SET values are applied
// last, so the two parts should not use one name for different values.
SqlParams TDataModuleOrvellClient::TComandaSQL::TotiParametrii() const {
    SqlParams p = Params;
    for (const QString& n : ParamsSet.names())
        p.set(n, *ParamsSet.find(n));
    return p;
}

QString TDataModuleOrvellClient::NumeTabelAnGasit(const QString& ABaza) const {
    return FElement.TabelAn(ABaza);
}

// Replacing the whole element also drops the rows read ahead for the previous code, which must not
// be taken for those of the next one.
void TDataModuleOrvellClient::ReseteazaCodBareGasit() {
    FCodBare.clear();
    FElement = TElementGasit();
}

// Returns the table in the server's own spelling. An unknown table gives an empty text, or an
// exception when AObligatoriu is set.
QString TDataModuleOrvellClient::TabelOrvellReal(const QString& ATabel, bool AObligatoriu) {
    // A table the export made since the list was read is looked for in a fresh list, but only
    // where a missing table is an error: a listing that expects gaps must not re-read it each time.
    QString real = FZRConn->NumeTabelReal_Orvell(ATabel, false);
    if (real.isEmpty() && AObligatoriu)
        real = FZRConn->NumeTabelReal_Orvell(ATabel, true);
    if (real.isEmpty() && AObligatoriu)
        throw EDatabaseError(
            QStringLiteral("The table %1 named by a row is not a table of the product database").arg(ATabel));
    return real;
}

// An empty name gives an empty result even with AObligatoriu: the row has no documents table,
// which is not an error. AObligatoriu matters only for a name that is present but not plain or not
// known.
QString TDataModuleOrvellClient::TabelDinRand(const QString& ANume, bool AObligatoriu) {
    // The name comes from a data row: it reaches SQL only as a known table of the product, in
    // the server's own spelling.
    const QString nume = ANume.trimmed();
    if (nume.isEmpty())
        return QString();
    if (!EsteIdentificatorSimplu(nume)) {
        if (AObligatoriu)
            throw EDatabaseError(
                QStringLiteral("The table %1 named by a row is not a table of the product database")
                    .arg(nume));
        return QString();
    }
    return TabelOrvellReal(FZRConn->SQL_DB_Orvell() + nume, AObligatoriu);
}

// Builds the lookup by code. The columns come in a fixed order: those of the code row, its
// documents, then, with AImpreuna, NumeFisProfile2, the unique-profile group and the window group.
// CautaCodBareExact cuts the result by these positions, so a change of order here has to be made
// there too.
QString TDataModuleOrvellClient::SqlProfilGasit(const QString& AProfile, const QStringList& AProfile2,
                                                const TPost& APost, const TCitireImpreuna* AImpreuna,
                                                int* ANrColoaneHit) {
    QStringList c;
    for (const char* n : {"IDUnicOferta", "CodUnicElement", "NrRama", "NrFisierCNC", "NrOpti", "NrUnicProfil",
                          "IDUnicProfil", "CodBare"})
        c.append(QStringLiteral("A.") + QLatin1String(n));
    if (!AProfile2.isEmpty()) {
        QStringList doc;
        for (int t : numere(APost.SListTextePr))
            doc.append(QStringLiteral("Text%1").arg(t));
        for (int i : numere(APost.SListImgPr))
            doc.append(QStringLiteral("Img%1").arg(i));
        const QList<int> tab = numere(APost.SListTabPr);
        for (int k : tab)
            doc.append(QStringLiteral("Tab%1").arg(k));
        // Tab10 is needed whatever the station asks for; the test avoids selecting it twice.
        if (!tab.contains(10))
            doc.append(QStringLiteral("Tab10"));
        for (const QString& d : doc)
            c.append(coloanaDocumente(QStringLiteral("B"), AProfile2.size(), d, d));
    }
    // Gives the position of the first column after the hit's own. Without documents tables it is
    // 8, the count of the A columns above; two texts, one image and the added Tab10 make it 12.
    if (ANrColoaneHit)
        *ANrColoaneHit = static_cast<int>(c.size());
    QString join;
    if (AImpreuna) {
        const TCitireImpreuna& m = *AImpreuna;
        // Has to be the first column after the hit's, because the caller reads it by the position
        // given in ANrColoaneHit.
        c.append(QStringLiteral("A.NumeFisProfile2"));
        // Each table's columns follow a marker column, as its own select gives them.
        if (!m.ProfileUnice.isEmpty()) {
            // The number of columns in U.* is not known here, so the marker ZrU lets the reader
            // find by name where the group begins. A missing IDUnicProfil is looked up as 0.
            c << QStringLiteral("0 AS ZrU") << QStringLiteral("U.*");
            join +=
                QStringLiteral("\r\nLEFT OUTER JOIN ") + m.ProfileUnice +
                QStringLiteral(" AS U ON U.IDUnicOferta=A.IDUnicOferta AND U.CodUnicElement=A.CodUnicElement "
                               "AND U.IDUnicProfil=COALESCE(A.IDUnicProfil, 0)");
        }
        if (!m.Ferestre.isEmpty()) {
            // ZrE starts the window group and also ends the unique-profile group when both are
            // present.
            c << QStringLiteral("0 AS ZrE") << QStringLiteral("E.*");
            join += QStringLiteral("\r\nLEFT OUTER JOIN ") + m.Ferestre +
                    QStringLiteral(
                        " AS E ON E.IDUnicOferta=A.IDUnicOferta AND E.CodUnicElement=A.CodUnicElement");
            if (!m.Ferestre2.isEmpty()) {
                const qsizetype n = m.Ferestre2.size();
                // Img1Baza and the columns after it carry the names that IncarcaDocumenteFereastra
                // gives them, so that the rows can stand in for its own query.
                c.append(coloanaDocumente(QStringLiteral("EB"), n, QStringLiteral("Img1"),
                                          QStringLiteral("Img1Baza")));
                for (int d : m.DocFer)
                    c.append(coloanaDocumente(QStringLiteral("EB"), n, QStringLiteral("Doc%1").arg(d)));
                for (int t : m.TexteFer)
                    c.append(coloanaDocumente(QStringLiteral("EB"), n, QStringLiteral("Text%1").arg(t)));
                // These joins refer to E and therefore must follow the join that introduces it.
                for (qsizetype i = 0; i < n; ++i) {
                    const QString eb = aliasDocumente(QStringLiteral("EB"), n, i);
                    join += QStringLiteral("\r\nLEFT OUTER JOIN ") + m.Ferestre2[i] + QStringLiteral(" AS ") +
                            eb + QStringLiteral(" ON E.IDUnicOferta=") + eb +
                            QStringLiteral(".IDUnicOferta AND E.CodUnicElement=") + eb +
                            QStringLiteral(".CodUnicElement") +
                            numitDeRand(QStringLiteral("E.NumeFisFerestre2"), m.Ferestre2[i], n);
                }
            }
        }
    }
    QString s = QStringLiteral("SELECT ") + c.join(QStringLiteral(", ")) + QStringLiteral("\r\nFROM ") +
                AProfile + QStringLiteral(" AS A");
    // A code whose documents row is missing still finds its element.
    for (qsizetype i = 0; i < AProfile2.size(); ++i) {
        const QString b = aliasDocumente(QStringLiteral("B"), AProfile2.size(), i);
        s += QStringLiteral("\r\nLEFT OUTER JOIN ") + AProfile2[i] + QStringLiteral(" AS ") + b +
             QStringLiteral(" ON A.CodBare=") + b + QStringLiteral(".CodBare") +
             numitDeRand(QStringLiteral("A.NumeFisProfile2"), AProfile2[i], AProfile2.size());
    }
    return s + join + QStringLiteral("\r\nWHERE A.CodBare=:CodBare");
}

// Tries the code as scanned, then, for codes over 15 characters, its first 12. An 18-character
// code gets two searches, a 15-character one a single search. After the second try FCodBare holds
// the shortened code.
bool TDataModuleOrvellClient::CautaCodBare(const QString& sCodBare) {
    if (CautaCodBareExact(sCodBare))
        return true;
    if (sCodBare.size() > 15)
        return CautaCodBareExact(sCodBare.left(12));
    return false;
}

// Finds the newest yearly table holding the code and fills FElement and FuqProfil from it. The
// same statement also reads the unique profile and the window, kept in FElement.Impreuna so that
// the next steps can skip their queries. When nothing is found, FElement stays empty while
// FCodBare keeps the code.
bool TDataModuleOrvellClient::CautaCodBareExact(const QString& sCodBare) {
    ReseteazaCodBareGasit();
    FCodBare = sCodBare;
    FCitireBlocataPeUtilizator = false;
    FuqProfil->Close();

    const TZROrvellTableNames& n = FZRConn->TblNames();
    DbConnection& db = FZRConn->ucDL();
    const auto existent = [this](const QString& t) {
        return !t.isEmpty() && FZRConn->TableExists_Orvell(t, false) ? t : QString();
    };
    // In a fixed order, so that the statement's text, prepared once, stays the same.
    const auto existente = [&](const QStringList& l) {
        // The remembered lists are ordered by last use, which changes from scan to scan; sorting
        // removes that difference from the statement's text.
        QStringList e;
        for (const QString& t : l)
            if (!existent(t).isEmpty())
                e.append(t);
        e.sort();
        return e;
    };
    // The documents tables of the last hit are only expected: a statement that fails on them
    // is sent again without them, which inside the caller's transaction is not possible.
    const bool cuAsteptate = !db.inTransaction();
    // For a glazing unit the window is not joined, since the later search reads such an element
    // from the glazing table.
    const bool termopan = EsteCodTermopan(sCodBare);
    const TListeDocumente liste = ListeDocumente();

    // This year first: the usual case costs one indexed lookup.
    QDateTime d = DataDePeServer();
    QString tabel;
    QStringList profile2Citit;
    TCitireImpreuna imp;
    int nrHit = 0;
    DbResult r;
    for (int i = 0; i <= kAniInUrma; ++i, d = d.addMonths(-12)) {
        const QString t = NumeTabelProfile(d);
        // A missing year is skipped and does not end the search, as older tables may still exist.
        if (!FZRConn->TableExists_Orvell(t, false))
            continue;
        // Starts empty for each year, so that no table found for one year enters the statement of
        // another.
        imp = TCitireImpreuna();
        // The last five characters are the underscore and the year, such as _2024; they lead to
        // the sibling table of the same year.
        imp.ProfileUnice = existent(n.profileunice + t.right(5));
        if (!termopan) {
            imp.Ferestre = existent(n.ferestre + t.right(5));
            imp.DocFer = liste.DocFer;
            imp.TexteFer = liste.TexteFer;
        }
        profile2Citit.clear();
        if (cuAsteptate) {
            profile2Citit = existente(FUltimProfile2);
            if (!imp.Ferestre.isEmpty())
                imp.Ferestre2 = existente(FUltimFerestre2);
        }
        const SqlParams p{{QStringLiteral("CodBare"), sCodBare}};
        try {
            // The call also writes nrHit, which must match the statement whose result is kept in
            // r.
            r = db.query(SqlProfilGasit(t, profile2Citit, Post, &imp, &nrHit), p);
        } catch (const EDatabaseConnectionLost&) {
            // Sending the statement again cannot help on a lost connection. This handler has to
            // stay ahead of the general one, which would otherwise retry.
            throw;
        } catch (const EDatabaseError&) {
            // Without expected documents tables in the statement, the failure has another cause
            // and repeating it would change nothing.
            if (profile2Citit.isEmpty() && imp.Ferestre2.isEmpty())
                throw;
            // The remembered names are dropped as well, so the next scan does not fail on the same
            // tables first.
            FUltimProfile2.clear();
            FUltimFerestre2.clear();
            profile2Citit.clear();
            imp.Ferestre2.clear();
            // nrHit is written anew here, because without documents columns NumeFisProfile2 stands
            // further to the left.
            r = db.query(SqlProfilGasit(t, QStringList(), Post, &imp, &nrHit), p);
        }
        if (r.rowCount() > 0) {
            tabel = t;
            break;
        }
    }
    if (tabel.isEmpty())
        return false;

    TElementGasit& e = FElement;
    e.CodBare = sCodBare;
    e.Profile = tabel;
    // nrHit is the position of A.NumeFisProfile2, the first column after the hit's own.
    const QVariant doc = r.rows[0][nrHit];
    // A row that names an unknown documents table raises an exception; a row that names none
    // leaves Profile2 empty.
    e.Profile2 = TabelDinRand(doc.isNull() ? QString() : doc.toString(), true);
    e.Ferestre = e.TabelAn(n.ferestre);
    e.Rame = e.TabelAn(n.rame);
    e.ProfileUnice = e.TabelAn(n.profileunice);
    e.Accesorii = e.TabelAn(n.accesorii);
    e.Termopane = e.TabelAn(n.termopane);
    e.Oferte = e.TabelAn(QStringLiteral("Oferte"));
    if (!e.Profile2.isEmpty())
        Asteptat(FUltimProfile2, e.Profile2);

    TZRQuery& q = *FuqProfil;
    q.ClearSQL();
    // The statement is set for this documents table alone, even when the rows are then taken from
    // the result already read.
    q.SQL().append(SqlProfilGasit(e.Profile, e.Profile2, Post));
    q.Params().set(QStringLiteral("CodBare"), sCodBare);
    // A unique-profile or window row joined to each code row could repeat them; one row is the
    // usual case.
    const bool unRand = r.rowCount() == 1;
    // The hit's columns read are those of the documents table the row names, or none.
    const bool profile2Potrivit =
        e.Profile2.isEmpty() ? profile2Citit.isEmpty() : profile2Citit.contains(e.Profile2);
    // The rows read are reused only if their documents columns belong to the right table and no
    // join could have repeated them. If the row names no documents table but some were joined, the
    // query is opened anew, since the result has columns that the statement above does not.
    if (profile2Potrivit && (unRand || (imp.Ferestre.isEmpty() && imp.ProfileUnice.isEmpty())))
        loadDbResult(coloaneRezultat(r, 0, nrHit), q);
    else
        q.Open();
    // The keys are read from the query and not from r, so they are the same whichever way it was
    // filled.
    e.IDUnicOferta = areRand(q) ? textCamp(q, u"IDUnicOferta") : QString();
    e.CodUnicElement = intSauNull(q, u"CodUnicElement");
    e.NrRama = intSauNull(q, u"NrRama");
    e.IDUnicProfil = intSauNull(q, u"IDUnicProfil");
    e.NrUnicProfil = intSauNull(q, u"NrUnicProfil");
    e.NrFisierCNC = intSauNull(q, u"NrFisierCNC");

    // With several rows it is not clear which unique profile or window belongs to the code, so
    // nothing is kept and the later steps ask the database.
    if (unRand) {
        const int marcaU = imp.ProfileUnice.isEmpty() ? -1 : r.fieldIndex(u"ZrU");
        const int marcaE = imp.Ferestre.isEmpty() ? -1 : r.fieldIndex(u"ZrE");
        if (marcaU >= 0) {
            // The group ends at the window's marker, or at the last column when no window was
            // joined.
            DbResult pu = coloaneRezultat(r, marcaU + 1, marcaE >= 0 ? marcaE : r.fieldCount());
            const int id = pu.fieldIndex(u"IDUnicOferta");
            if (id >= 0) {
                // In a LEFT JOIN a null key means that no row matched. The optional thus has three
                // states: unset for not asked, false for known to be missing, true for read.
                e.Impreuna.AreProfilUnic = !pu.rows[0][id].isNull();
                if (*e.Impreuna.AreProfilUnic)
                    e.Impreuna.ProfilUnic = std::move(pu);
            }
        }
        if (marcaE >= 0) {
            DbResult fer = coloaneRezultat(r, marcaE + 1, r.fieldCount());
            const int id = fer.fieldIndex(u"IDUnicOferta");
            const int numeFis = fer.fieldIndex(u"NumeFisFerestre2");
            // Both columns are needed: the key tells whether the window exists, the other names
            // its documents table. If one is absent, AreFereastra stays unset and the later step
            // runs its own query.
            if (id >= 0 && numeFis >= 0) {
                e.Impreuna.AreFereastra = !fer.rows[0][id].isNull();
                e.Impreuna.NumeFisFerestre2 = fer.rows[0][numeFis];
                e.Impreuna.Ferestre2 = imp.Ferestre2;
                e.Impreuna.Fereastra = std::move(fer);
            }
        }
    }
    return true;
}

// Prepares the table and the condition; the caller still has to fill Set and ParamsSet before the
// text is a complete UPDATE.
TDataModuleOrvellClient::TComandaSQL TDataModuleOrvellClient::ComandaPe(const QString& ATabel,
                                                                        const TConditieSQL& AConditie) {
    TComandaSQL c;
    c.Tabel = ATabel;
    c.Where = AConditie.Where;
    c.Params = AConditie.Params;
    return c;
}

// Opens the unique profile of the code found, from the rows read ahead when there are any. When
// there is no row, FElement.ProfileUnice is cleared, and a second call then returns false without
// a query.
bool TDataModuleOrvellClient::CautaProfileUnice() {
    if (FElement.ProfileUnice.isEmpty())
        return false;
    // The rows read ahead are taken out and serve once; a later call reads the database and sees
    // what was recorded in the meantime.
    const std::optional<bool> are = std::exchange(FElement.Impreuna.AreProfilUnic, std::nullopt);
    std::optional<DbResult> rand = std::exchange(FElement.Impreuna.ProfilUnic, std::nullopt);
    // True only for an optional that holds false; an unset one goes on to the query.
    if (are == false) {
        // Known from the code's statement to have no row.
        FuqProfileUnice->ClearSQL();
        FElement.ProfileUnice.clear();
        return false;
    }
    return deschideRanduri(*FuqProfileUnice, FElement.ProfileUnice, FElement.ConditieProfilUnic(),
                           rand ? &*rand : nullptr);
}

// When no frame matches, deschideRanduri clears FElement.Rame, so further calls return false
// without asking the database. AToateRamele is passed on to the condition that picks the frames.
bool TDataModuleOrvellClient::CautaRame(bool AToateRamele) {
    return !FElement.Rame.isEmpty() &&
           deschideRanduri(*FuqRame, FElement.Rame, FElement.ConditieRama(AToateRamele));
}

// An element counts as defective when Defect_user has any text. FuqFerAccTerm must already be open
// with that column.
bool TDataModuleOrvellClient::FerAccTerm_EsteDefect() {
    return !FuqFerAccTerm->FieldByName(u"Defect_user")->AsString().isEmpty();
}

// Applies the same test to the current unique-profile row, so CautaProfileUnice must have
// succeeded before.
bool TDataModuleOrvellClient::ProfileUnice_EsteDefect() {
    return !FuqProfileUnice->FieldByName(u"Defect_user")->AsString().isEmpty();
}

// Reads this station's state from the database itself and not from an open query, so it is current
// even if FuqRame was never opened.
QString TDataModuleOrvellClient::StarePostRama() {
    if (FElement.Rame.isEmpty() || !FZRConn->TableExists_Orvell(FElement.Rame, false))
        return QString();
    return starePost(FZRConn->ucDL(), FElement.Rame, FNrPost, FElement.ConditieRama(false));
}

QString TDataModuleOrvellClient::StarePostProfilUnic() {
    // The unique profile is named by its order, element and profile identifier, as recording
    // and cancelling name it; a bar without a profile identifier has no state.
    if (FElement.ProfileUnice.isEmpty() || FElement.IDUnicProfil.isNull() ||
        !FZRConn->TableExists_Orvell(FElement.ProfileUnice, false))
        return QString();
    return starePost(FZRConn->ucDL(), FElement.ProfileUnice, FNrPost, FElement.ConditieProfilUnic());
}

// Decides whether the code found is a glazing unit, a window or an accessory, and opens its row
// with the station's documents in FuqFerAccTerm. It needs a station number and a successful
// CautaCodBare. The tables that do not belong to the kind chosen are cleared in FElement. False
// means that no element was found or that AplicaBlocari refused it.
bool TDataModuleOrvellClient::CautaFerestreAccesoriiSauTermopane() {
    if (FNrPost == 0)
        throw EDoNotSendException(
            FTrsEngV2->TranslateText(QStringLiteral("Trebuie setat numarul postului!")));
    TElementGasit& e = FElement;
    if (e.Profile.isEmpty())
        return false;
    // The result is not needed here: the call either opens the unique profile or clears its table.
    CautaProfileUnice();
    TZRQuery& q = *FuqFerAccTerm;

    if (EsteCodTermopan(e.CodBare)) {
        // A glazing unit.
        e.Ferestre.clear();
        e.Accesorii.clear();
        e.Rame.clear();
        e.ProfileUnice.clear();
        // The bare row is opened first, because IncarcaDocumenteTermopan reads the window's number
        // from it before building the larger query.
        q.ClearSQL();
        q.SQL().append(QStringLiteral("SELECT * FROM ") + e.Termopane +
                       QStringLiteral(" WHERE CodBare=:CodBare"));
        q.Params().set(QStringLiteral("CodBare"), e.CodBare);
        q.Open();
        if (q.IsEmpty()) {
            q.Close();
            e.Termopane.clear();
            e.FerAccTerm.clear();
            return false;
        }
        e.FerAccTerm = e.Termopane;
        e.Fel = TFelElement::Termopan;
        // The unit's number is the code's last two digits; the row found by the code knows it
        // when they are not digits.
        const std::optional<int> nr = readInt32(QStringView(e.CodBare).right(2));
        // A code ending in "12" gives unit 12; one ending in "A3" takes NrTermopan from the row,
        // or stays without a number if that is NULL.
        const QVariant dinRand = intSauNull(q, u"NrTermopan");
        e.NrTermopan = nr ? nr : dinRand.isNull() ? std::nullopt : std::optional<int>(dinRand.toInt());
        IncarcaDocumenteTermopan();
    } else {
        e.Termopane.clear();
        std::optional<bool> areFereastra = std::exchange(e.Impreuna.AreFereastra, std::nullopt);
        QVariant numeFis = e.Impreuna.NumeFisFerestre2;
        // Unset when the code gave several rows or the window was not read ahead; only then is the
        // database asked.
        if (!areFereastra) {
            const DbResult r = FZRConn->ucDL().query(
                QStringLiteral("SELECT NumeFisFerestre2 FROM ") + e.Ferestre +
                    QStringLiteral(" WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod"),
                {{QStringLiteral("Id"), e.IDUnicOferta}, {QStringLiteral("Cod"), e.CodUnicElement}});
            areFereastra = r.rowCount() > 0;
            if (*areFereastra)
                numeFis = r.rows[0][0];
        }
        if (*areFereastra) {
            e.FerAccTerm = e.Ferestre;
            e.Fel = TFelElement::Fereastra;
            // A NULL name turns into an empty text and so means a window without documents, while
            // an unknown table raises an exception.
            e.Ferestre2 = TabelDinRand(numeFis.toString(), true);
            if (!e.Ferestre2.isEmpty())
                Asteptat(FUltimFerestre2, e.Ferestre2);
            e.Accesorii.clear();
            IncarcaDocumenteFereastra();
        } else {
            // An accessory; a code ending in "ACC0" stands for every accessory of the order.
            e.Ferestre.clear();
            e.Ferestre2.clear();
            e.Rame.clear();
            q.ClearSQL();
            q.SQL() << QStringLiteral("SELECT *") << QStringLiteral("FROM ") + e.Accesorii
                    << QStringLiteral("WHERE IDUnicOferta=:Id");
            q.Params().set(QStringLiteral("Id"), e.IDUnicOferta);
            if (!e.CodBare.endsWith(QLatin1String("ACC0"))) {
                q.SQL().append(QStringLiteral("  AND CodUnicElement=:Cod"));
                q.Params().set(QStringLiteral("Cod"), e.CodUnicElement);
            }
            q.Open();
            if (q.IsEmpty()) {
                q.Close();
                e.Accesorii.clear();
                e.FerAccTerm.clear();
                return false;
            }
            e.FerAccTerm = e.Accesorii;
            e.Fel = TFelElement::Accesoriu;
            e.Accesorii2 = TabelDinRand(textCamp(q, u"NumeFisAccesorii2"), true);
            IncarcaDocumenteAccesoriu();
        }
    }
    // Has to come after the element's row is open, because for most reading types the state is
    // taken from that row.
    if (!AplicaBlocari())
        return false;
    // A defective element is still returned as found; the panel only informs the operator. It is
    // filled after AplicaBlocari because that method can hide the same panel.
    if (FerAccTerm_EsteDefect()) {
        const QDateTime d = FuqFerAccTerm->FieldByName(u"Defect_data")->IsNull()
                                ? QDateTime()
                                : FuqFerAccTerm->FieldByName(u"Defect_data")->AsDateTime();
        const RegionalSettings& rs = RegionalSettings::current();
        QString data;
        if (d.isValid()) {
            data = d.date().toString(rs.shortDateFormat);
            // A time of exactly midnight is treated as a date without a time and is not shown.
            if (d.time() != QTime(0, 0))
                data += u' ' + d.time().toString(rs.longTimeFormat);
        }
        pnlMesajMare.Text = TS().rsDEFECT + QStringLiteral(" - ") + textCamp(*FuqFerAccTerm, u"Defect_user") +
                            QStringLiteral(" - ") + data + QStringLiteral(" - ") +
                            textCamp(*FuqFerAccTerm, u"Defect_info");
        pnlMesajMare.OutColor = 2;
        pnlMesajMare.Visible = true;
        pnlMesajMare.InParteaDeJos = true;
    }
    return true;
}

// The lists are given by position, so their order has to follow the fields of TListeDocumente.
// Each passes through numere, which makes it fit to form column names such as Doc3.
TDataModuleOrvellClient::TListeDocumente TDataModuleOrvellClient::ListeDocumente() const {
    return {numere(Post.SListDocFer), numere(Post.SListTexteFer), numere(Post.SListDocAcc),
            numere(Post.SListTexteAcc), numere(Post.SListDocTerm)};
}

// Finds the documents table of the window to which an accessory or a glazing unit belongs. A
// window that does not exist and one without documents both give an empty text. A null
// ACodFereastra matches no row, since nothing equals NULL in SQL.
QString TDataModuleOrvellClient::DocumenteFereastra(const QVariant& ACodFereastra) {
    const DbResult r = FZRConn->ucDL().query(
        QStringLiteral("SELECT NumeFisFerestre2 FROM ") + FElement.TabelAn(FZRConn->TblNames().ferestre) +
            QStringLiteral(" WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod"),
        {{QStringLiteral("Id"), FElement.IDUnicOferta}, {QStringLiteral("Cod"), ACodFereastra}});
    return r.rowCount() > 0 ? TabelDinRand(r.rows[0][0].toString(), true) : QString();
}

// The window's documents and texts for an accessory or a glazing unit: its documents table
// joined as Fer2 on the column of A that names the window.
void TDataModuleOrvellClient::AdaugaDocumenteFer2(QStringList& s, const TListeDocumente& l,
                                                  const QString& AColoanaFereastra) const {
    // The caller passes a list that starts with "SELECT A.*" and already has its FROM, but not yet
    // its WHERE: columns are inserted after the first entry and the join is added at the end.
    if (FElement.Ferestre2.isEmpty())
        return;
    const int dupaSelect = 1;
    // Each document goes in at the same place, ahead of the previous one, while the texts follow
    // in order. Documents 1 and 2 with text 5 give Fer2.Doc2, Fer2.Doc1, Fer2.Text5; the columns
    // are read by name, so their order does not matter.
    for (int d : l.DocFer)
        s.insert(dupaSelect, QStringLiteral(", Fer2.Doc%1").arg(d));
    int poz = dupaSelect + static_cast<int>(l.DocFer.size());
    for (int t : l.TexteFer)
        s.insert(poz++, QStringLiteral(", Fer2.Text%1").arg(t));
    s.append(QStringLiteral("LEFT OUTER JOIN ") + FElement.Ferestre2 +
             QStringLiteral(" AS Fer2 ON A.IDUnicOferta=Fer2.IDUnicOferta AND A.") + AColoanaFereastra +
             QStringLiteral("=Fer2.CodUnicElement"));
}

// Opens the window's row with the documents the station lists, and in FuqTermFer the glazing units
// of that window. The window's row is taken from the scan's statement when its columns fit, which
// saves a query.
void TDataModuleOrvellClient::IncarcaDocumenteFereastra() {
    const TListeDocumente l = ListeDocumente();
    const TElementGasit& e = FElement;
    QString s = QStringLiteral("SELECT A.*");
    if (!e.Ferestre2.isEmpty()) {
        s += QStringLiteral(", B.Img1 AS Img1Baza");
        for (int d : l.DocFer)
            s += QStringLiteral(",B.Doc%1").arg(d);
        for (int t : l.TexteFer)
            s += QStringLiteral(",B.Text%1").arg(t);
    }
    // The answers' columns come with A.*; naming them again would give the row two of each.
    s += QStringLiteral(" FROM ") + e.Ferestre + QStringLiteral(" AS A");
    if (!e.Ferestre2.isEmpty())
        s += QStringLiteral(" LEFT OUTER JOIN ") + e.Ferestre2 +
             QStringLiteral(" AS B ON A.IDUnicOferta=B.IDUnicOferta AND A.CodUnicElement=B.CodUnicElement");
    s += QStringLiteral(" WHERE A.IDUnicOferta=:Id AND A.CodUnicElement=:Cod");
    const SqlParams p{{QStringLiteral("Id"), e.IDUnicOferta}, {QStringLiteral("Cod"), e.CodUnicElement}};
    TZRQuery& q = *FuqFerAccTerm;
    q.ClearSQL();
    q.SQL().append(s);
    q.Params() = p;
    // Taken out of FElement, so the rows serve once and a later reload reads the database.
    std::optional<DbResult> citit = std::exchange(FElement.Impreuna.Fereastra, std::nullopt);
    const QStringList& asteptate = FElement.Impreuna.Ferestre2;
    // The rows fit when the window's documents table was among those joined, or when it has none
    // and none was joined. Otherwise the documents columns would be absent, empty or superfluous,
    // and the query is run.
    if (citit && (e.Ferestre2.isEmpty() ? asteptate.isEmpty() : asteptate.contains(e.Ferestre2)))
        loadDbResult(*citit, q);
    else
        q.Open();
    TZRQuery& t = *FuqTermFer;
    t.ClearSQL();
    t.SQL().append(QStringLiteral("SELECT Locatie, Denumire, CodBare, NrTermopan FROM ") +
                   e.TabelAn(FZRConn->TblNames().termopane) +
                   QStringLiteral(" WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod"));
    // Both statements use :Id and :Cod for the same window, so one set of parameters serves them.
    t.Params() = p;
    t.Open();
}

// Replaces the accessory's bare row with one that also carries its own documents and those of its
// window, as the station's lists ask. If they ask for none, the row already open stays as it is.
void TDataModuleOrvellClient::IncarcaDocumenteAccesoriu() {
    const TListeDocumente l = ListeDocumente();
    const bool cuFer = !l.DocFer.isEmpty() || !l.TexteFer.isEmpty();
    if (!cuFer && l.DocAcc.isEmpty() && l.TexteAcc.isEmpty())
        return;
    TElementGasit& e = FElement;
    TZRQuery& q = *FuqFerAccTerm;
    // The window's number must be read while the bare row is still open; ClearSQL further down
    // gives the query a new text.
    e.Ferestre2 = cuFer ? DocumenteFereastra(q.FieldByName(u"CodUnicElementFereastra")->Value()) : QString();
    // With no accessory documents wanted, clearing the name leaves out both the columns and the
    // join.
    if (l.DocAcc.isEmpty() && l.TexteAcc.isEmpty())
        e.Accesorii2.clear();
    QStringList s{QStringLiteral("SELECT A.*")};
    if (!e.Accesorii2.isEmpty()) {
        s.append(QStringLiteral(", Acc2.Img1 AS Img1Baza"));
        // The ending Acc keeps these apart from the window's columns: Doc2Acc is the accessory's
        // document, Doc2 the window's.
        for (int d : l.DocAcc)
            s.append(QStringLiteral(", Acc2.Doc%1 AS Doc%1Acc").arg(d));
        for (int t : l.TexteAcc)
            s.append(QStringLiteral(", Acc2.Text%1 AS Text%1Acc").arg(t));
    }
    s.append(QStringLiteral("FROM ") + e.Accesorii + QStringLiteral(" AS A"));
    // Must stand between FROM and WHERE, since it adds its join at the end of the list.
    AdaugaDocumenteFer2(s, l, QStringLiteral("CodUnicElementFereastra"));
    if (!e.Accesorii2.isEmpty())
        s.append(QStringLiteral("LEFT OUTER JOIN ") + e.Accesorii2 +
                 QStringLiteral(" AS Acc2 ON A.IDUnicOferta=Acc2.IDUnicOferta AND "
                                "A.CodUnicElement=Acc2.CodUnicElement"));
    s << QStringLiteral("WHERE A.IDUnicOferta=:Id") << QStringLiteral("AND A.CodUnicElement=:Cod");
    q.ClearSQL();
    q.SQL() = s;
    q.Params().set(QStringLiteral("Id"), e.IDUnicOferta);
    q.Params().set(QStringLiteral("Cod"), e.CodUnicElement);
    q.Open();
}

// Does for a glazing unit what IncarcaDocumenteAccesoriu does for an accessory. The unit's own
// CodUnicElement names its window, and its own documents come from the Profile2 table, joined by
// the code.
void TDataModuleOrvellClient::IncarcaDocumenteTermopan() {
    const TListeDocumente l = ListeDocumente();
    const bool cuFer = !l.DocFer.isEmpty() || !l.TexteFer.isEmpty();
    if (!cuFer && l.DocTerm.isEmpty())
        return;
    TElementGasit& e = FElement;
    TZRQuery& q = *FuqFerAccTerm;
    e.Ferestre2 = cuFer ? DocumenteFereastra(q.FieldByName(u"CodUnicElement")->Value()) : QString();
    // The station wants window documents only and the window has none, so the row already open has
    // all there is to show.
    if (e.Ferestre2.isEmpty() && l.DocTerm.isEmpty())
        return;
    QStringList s{QStringLiteral("SELECT A.*")};
    // Kept in one flag, because the Pr2 columns and the Pr2 join must be both present or both
    // absent.
    const bool cuPr2 = !l.DocTerm.isEmpty() && !e.Profile2.isEmpty();
    if (cuPr2)
        for (int d : l.DocTerm)
            s.append(QStringLiteral(", Pr2.Doc%1 AS Doc%1Term").arg(d));
    s.append(QStringLiteral("FROM ") + e.Termopane + QStringLiteral(" AS A"));
    AdaugaDocumenteFer2(s, l, QStringLiteral("CodUnicElement"));
    if (cuPr2)
        s.append(QStringLiteral("LEFT OUTER JOIN ") + e.Profile2 +
                 QStringLiteral(" AS Pr2 ON A.CodBare=Pr2.CodBare"));
    s.append(QStringLiteral("WHERE A.CodBare=:CodBare"));
    q.ClearSQL();
    q.SQL() = s;
    q.Params().set(QStringLiteral("CodBare"), e.CodBare);
    q.Open();
}

// Tells whether the element may be read at this station, and fills the message panel when it may
// not. It does nothing when neither kind of blocking is on, or for the users INFO and ADMIN.
bool TDataModuleOrvellClient::AplicaBlocari() {
    if (!(Post.swBlocarePeUtilizator || Post.swBlocareReScanare) || EsteUtilizatorInfoSauAdmin())
        return true;
    QString S;
    // The state comes from the table this reading type records in: the frame, the unique profile,
    // or else the row open in FuqFerAccTerm.
    if (Post.TipCitiri == TTipCitiri::Rame)
        S = StarePostRama();
    else if (Post.TipCitiri == TTipCitiri::ProfileUnice)
        S = StarePostProfilUnic();
    else
        S = textCamp(*FuqFerAccTerm, post(FNrPost));
    // Hides a message left by an earlier scan before deciding on a new one.
    pnlMesajMare.Visible = false;
    if (S.isEmpty() || S == QLatin1String("NO"))
        return true;
    // This test comes first and ignores who made the earlier reading, so with both options on even
    // the same user is stopped. An element marked defective passes it and can then be stopped only
    // by the test on the user.
    if (Post.swBlocareReScanare && !FerAccTerm_EsteDefect()) {
        // Runs before the panel is filled, so the message is set after whatever this callback
        // resets.
        Apeleaza(Proc_ReseteazaAfisari);
        pnlMesajMare.Text = Format(TS().rsRescanareBlocataScanatAnteriorDeX, {S});
        pnlMesajMare.OutColor = 2;
        pnlMesajMare.Visible = true;
        pnlMesajMare.InParteaDeJos = false;
        FCitireBlocataPeUtilizator = true;
        return false;
    }
    // The station's column is compared with the current user's name, ignoring ASCII case. A user
    // may repeat their own reading, while a different text, such as the 'auto' set from the buffer
    // list, blocks it.
    if (Post.swBlocarePeUtilizator && !sameTextAscii(S, FZRConn->UserNameOrvell())) {
        FCitireBlocataPeUtilizator = true;
        pnlMesajMare.Text = Format(TS().rsInregistrareBlocataPe, {S});
        pnlMesajMare.OutColor = 2;
        pnlMesajMare.Visible = true;
        pnlMesajMare.InParteaDeJos = true;
        return false;
    }
    return true;
}

// The name is put in upper case first, so "Admin" and "admin" both count.
bool TDataModuleOrvellClient::EsteUtilizatorInfoSauAdmin() const {
    const QString u = asciiUpper(FZRConn->UserNameOrvell());
    return u == QLatin1String("INFO") || u == QLatin1String("ADMIN");
}

} // namespace zr
