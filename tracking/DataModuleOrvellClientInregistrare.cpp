// Recording a reading: the station's columns of the found element (alone, or every element of
// its order or production cycle), the automatic chain, the location, the answers and the log
// rows, all in one transaction.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiSimpleZROrvell.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/NumberText.h"
#include "platform/db/DbDataSet.h"
#include "platform/db/DbTransaction.h"
#include "tracking/CampuriRand.h"
#include "translation/TZRTrsEngineV2.h"

#include <QDir>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace zr {

namespace {

// Base name of a station's columns: 3 gives Post3, and the callers add Data, Statie or Secundar to
// it.
QString post(int n) {
    return QStringLiteral("Post") + QString::number(n);
}

// One match in either list is enough. The callers put Fara in the first list and leave it out of
// the second, so Fara as TipCitiri admits every kind of row, while Fara as TipCitiri2 admits none.
bool citesteTip(const TPost& p, std::initializer_list<TTipCitiri> tip1,
                std::initializer_list<TTipCitiri> tip2) {
    return std::find(tip1.begin(), tip1.end(), p.TipCitiri) != tip1.end() ||
           std::find(tip2.begin(), tip2.end(), p.TipCitiri2) != tip2.end();
}

using Atr = TDataModuleOrvellClient::TAtribuireSQL;

void adaugaCitire(TDataModuleOrvellClient::TListaAtribuiri& L, int N, const QString& user, const QString& sec,
                  const QString& statie) {
    const QString p = post(N);
    // The condition stays empty, so unlike the automatic marks these assignments overwrite
    // whatever the station's columns held before.
    L.append({p, Atr::Fel::Valoare, user, {}});
    L.append({p + QStringLiteral("Secundar"), Atr::Fel::Valoare, sec, {}});
    L.append({p + QStringLiteral("Data"), Atr::Fel::Acum, {}, {}});
    L.append({p + QStringLiteral("Statie"), Atr::Fel::Valoare, statie, {}});
}

// Marks of the earlier automatic stations, decided by each row: only a station still "NO"
// in that row is marked. The station column comes last, because MySQL evaluates the
// assignments in order and the date and workplace test the old value.
void adaugaAuto(TDataModuleOrvellClient::TListaAtribuiri& L, int A, const QString& statie) {
    const QString p = post(A);
    // The null value is a signal: for an AutoDaca assignment SqlAtribuiri puts the server's time
    // in its place.
    L.append({p + QStringLiteral("Data"), Atr::Fel::AutoDaca, QVariant(), p});
    L.append({p + QStringLiteral("Statie"), Atr::Fel::AutoDaca, statie, p});
    L.append({p, Atr::Fel::AutoDaca, QStringLiteral("[auto]"), p});
}

} // namespace

// Turns the list into the text after SET and binds the values under the prefix and the position.
// For station 3 with prefix v this gives Post3=:v0, Post3Secundar=:v1, Post3Data= with the
// server's time and Post3Statie=:v3; the time takes no parameter, so v2 is left out.
QString TDataModuleOrvellClient::SqlAtribuiri(const TListaAtribuiri& A, const QString& ASQL_NOW,
                                              const QString& APrefix, SqlParams& AParams) {
    QStringList parti;
    for (qsizetype i = 0; i < A.size(); ++i) {
        const TAtribuireSQL& a = A[i];
        const QString nume = APrefix + QString::number(i);
        QString valoare;
        if (a.Tip == TAtribuireSQL::Fel::Acum ||
            (a.Tip == TAtribuireSQL::Fel::AutoDaca && a.Valoare.isNull())) {
            valoare = ASQL_NOW;
        } else {
            valoare = u':' + nume;
            AParams.set(nume, a.Valoare);
        }
        // The row decides for itself: Post1 becomes CASE WHEN Post1='NO' THEN the mark ELSE Post1
        // END, so a station already marked keeps its value.
        if (a.Tip == TAtribuireSQL::Fel::AutoDaca)
            valoare = QStringLiteral("CASE WHEN ") + a.Conditie + QStringLiteral("='NO' THEN ") + valoare +
                      QStringLiteral(" ELSE ") + a.Coloana + QStringLiteral(" END");
        parti.append(a.Coloana + u'=' + valoare);
    }
    return parti.join(QStringLiteral(", "));
}

// Chooses the scope of the reading, widest first: the production cycle, then the whole order, then
// the found element alone. Each scope fills up to three commands, and one that does not apply
// stays empty and is skipped later. ADoarElementul goes straight to the last scope, the one place
// where the answers are used.
TDataModuleOrvellClient::TSqlUpdateCitire
TDataModuleOrvellClient::GenereazaSQL_UpdateCitire(const TListaAtribuiri& SE, const TListaAtribuiri& SP,
                                                   const TListaAtribuiri& ARaspunsuri, bool ADoarElementul) {
    TSqlUpdateCitire r;
    const QString now = FZRConn->SQL_NOW();
    const TElementGasit& e = FElement;
    const auto comanda = [&](const QString& tabel, const TListaAtribuiri& set, const TConditieSQL& cond) {
        TComandaSQL c = ComandaPe(tabel, cond);
        c.Set = SqlAtribuiri(set, now, QStringLiteral("v"), c.ParamsSet);
        return c;
    };
    const auto ciclu = [](TConditieSQL& c, int valoare) -> TConditieSQL& {
        return c.Si(QStringLiteral("CodCicluProd"), QStringLiteral("Ciclu"), valoare);
    };
    // No row or no cycle counts as 0, and the cycle scope is then passed over for the order or the
    // single element.
    const int cicluEl = areRand(*FuqFerAccTerm) ? intCamp(*FuqFerAccTerm, u"CodCicluProd").toInt() : 0;
    const QVariant profil = e.IDUnicProfil;
    const bool profilCitit =
        !e.ProfileUnice.isEmpty() &&
        citesteTip(Post, {TTipCitiri::Fara, TTipCitiri::ProfileUnice}, {TTipCitiri::ProfileUnice}) &&
        !profil.isNull() && FZRConn->TableExists_Orvell(e.ProfileUnice, false);

    if (!ADoarElementul && Post.swBifeazaCicluProd && cicluEl > 0) {
        if (!e.FerAccTerm.isEmpty()) {
            TConditieSQL c;
            r.Element = comanda(e.FerAccTerm, SE, ciclu(c, cicluEl));
        }
        if (!e.ProfileUnice.isEmpty()) {
            // A unique profile without a cycle (0 or none) groups nothing: the found profile alone.
            const int cicluPr =
                areRand(*FuqProfileUnice) ? intCamp(*FuqProfileUnice, u"CodCicluProd").toInt() : 0;
            TConditieSQL c;
            if (cicluPr > 0)
                r.ProfileUnice = comanda(e.ProfileUnice, SP, ciclu(c, cicluPr));
            else if (!e.IDUnicProfil.isNull())
                r.ProfileUnice = comanda(e.ProfileUnice, SP, e.ConditieProfilUnic());
        }
        return r;
    }
    // Inside this scope the station's kinds of reading are not asked: elements and unique profiles
    // of the order are both marked when the hit has their tables.
    if (!ADoarElementul && Post.swBifeazaFerSauAccPerComanda) {
        if (!e.FerAccTerm.isEmpty())
            r.Element = comanda(e.FerAccTerm, SE, e.ConditieComanda());
        if (!e.ProfileUnice.isEmpty())
            r.ProfileUnice = comanda(e.ProfileUnice, SP, e.ConditieComanda());
        return r;
    }

    // The answers go into a copy of SE, so the frame update below, which takes SE itself, does not
    // receive answer columns.
    if (!e.FerAccTerm.isEmpty() &&
        citesteTip(Post,
                   {TTipCitiri::Fara, TTipCitiri::Ferestre, TTipCitiri::Termopane, TTipCitiri::Accesorii},
                   {TTipCitiri::Ferestre, TTipCitiri::Termopane, TTipCitiri::Accesorii}))
        r.Element = comanda(e.FerAccTerm, TListaAtribuiri(SE) << ARaspunsuri, e.ConditieElement());
    // The frame number is tested here because ConditieRama would turn a missing one into 0 and
    // look for that frame.
    if (!e.Rame.isEmpty() && citesteTip(Post, {TTipCitiri::Fara, TTipCitiri::Rame}, {TTipCitiri::Rame}) &&
        !e.NrRama.isNull() && FZRConn->TableExists_Orvell(e.Rame, false))
        r.Rame = comanda(e.Rame, SE, e.ConditieRama(false));
    if (profilCitit) {
        // Marks the profiles of the same cutting file up to the found one. With number 12 at
        // station 3, these are the rows numbered 12 or lower whose Post3 is still 'NO'; those read
        // earlier keep their user and date. Numbers from 9000 up are marked alone.
        if (Post.swBifeazaInOptimizare && e.NrUnicProfil.toInt() < 9000) {
            TConditieSQL c;
            c.Si(QStringLiteral("NrFisierCNC"), QStringLiteral("Fisier"), e.NrFisierCNC);
            c.Where +=
                QStringLiteral(" AND NrUnicProfil<=:NrUnic AND ") + post(FNrPost) + QStringLiteral("='NO'");
            c.Params.set(QStringLiteral("NrUnic"), e.NrUnicProfil);
            r.ProfileUnice = comanda(e.ProfileUnice, SP, c);
        } else {
            r.ProfileUnice = comanda(e.ProfileUnice, SP, e.ConditieProfilUnic());
        }
    }
    return r;
}

QString TDataModuleOrvellClient::SqlRanduriLocatie(ServerType ATip, const QString& ATabel,
                                                   const QString& AWhere, const QStringList& ACheie,
                                                   const QString& AAlteColoane) {
    // Locked, so that a second station moving the same element at the same moment extends the
    // history this one writes instead of losing it.
    const bool sqlServer = ATip == ServerType::SQLServer;
    // The column order is relied on: the keys, then four place columns, then the extra ones, which
    // ScrieLocatiaPeRanduri finds at the key count plus 4. SQL Server takes the lock as a hint
    // after the table name, the other servers as FOR UPDATE at the end.
    return QStringLiteral("SELECT ") + ACheie.join(QStringLiteral(", ")) +
           QStringLiteral(", Locatie, DataLocatie, Locatie_user, LocatiiTrecute") +
           (AAlteColoane.isEmpty() ? QString() : QStringLiteral(", ") + AAlteColoane) +
           QStringLiteral(" FROM ") + ATabel +
           (sqlServer ? QStringLiteral(" WITH (UPDLOCK, ROWLOCK)") : QString()) + QStringLiteral(" WHERE ") +
           AWhere + (sqlServer ? QString() : QStringLiteral(" FOR UPDATE"));
}

// Needs an open transaction, since the row locks last no longer than that. A single row with
// AMiscare given gets its place through the caller's own update; otherwise each row is updated
// here and ACmd stays as it was for the caller to run.
void TDataModuleOrvellClient::ScrieLocatiaPeRanduri(TComandaSQL& ACmd, const QStringList& ACheie,
                                                    const QString& ALocatie, TMiscareContor* AMiscare) {
    if (ACmd.Gol())
        return;
    // Each row keeps its own history: it is read under a row lock and extended row by row, so
    // two stations moving the same element at once both leave their line.
    QStringList cheie{QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement")};
    cheie << ACheie;
    DbConnection& db = FZRConn->ucDL();
    const QString contor = AMiscare ? SqlColoaneMiscareContor(ACmd.Tabel) : QString();
    const DbResult r =
        db.query(SqlRanduriLocatie(db.serverType(), ACmd.Tabel, ACmd.Where, cheie, contor), ACmd.Params);
    ClientDataSet randuri;
    loadDbResult(r, randuri);
    // The counter columns follow the keys and the four place columns: with three keys they start
    // at index 7.
    if (!contor.isEmpty())
        AdaugaMiscareContor(r, static_cast<int>(cheie.size()) + 4, *AMiscare);
    const Field* loc = randuri.FieldByName(u"Locatie");
    // Checked before the first write, so a place that is too long changes no row. A size of 0
    // gives no limit to test against.
    if (loc->Size() > 0 && ALocatie.size() > loc->Size())
        throw EDatabaseError(
            QStringLiteral("The place \"%1\" is longer than %2 characters").arg(ALocatie).arg(loc->Size()));
    const QString user = FZRConn->UserNameOrvell();
    if (AMiscare && r.rowCount() == 1) {
        // The one locked row: its place goes with the caller's update of it.
        ACmd.Set += QStringLiteral(", Locatie=:Loc, DataLocatie=") + FZRConn->SQL_NOW() +
                    QStringLiteral(", Locatie_user=:LocUser, LocatiiTrecute=:LocTrec");
        ACmd.ParamsSet.set(QStringLiteral("Loc"), ALocatie);
        ACmd.ParamsSet.set(QStringLiteral("LocUser"), user);
        ACmd.ParamsSet.set(QStringLiteral("LocTrec"), ActualizeazaLocatiiTrecute(randuri));
        return;
    }
    for (randuri.First(); !randuri.Eof(); randuri.Next()) {
        SqlParams p = ACmd.Params;
        QString where = ACmd.Where;
        for (qsizetype i = 0; i < cheie.size(); ++i) {
            const Field* f = randuri.FieldByName(cheie[i]);
            // Equality with NULL matches nothing in SQL, so an empty key needs IS NULL or its row
            // would keep the old place. The other keys are bound by position as k0, k1 and so on.
            if (f->IsNull()) {
                where += QStringLiteral(" AND ") + cheie[i] + QStringLiteral(" IS NULL");
            } else {
                where += QStringLiteral(" AND ") + cheie[i] + QStringLiteral("=:k%1").arg(i);
                p.set(QStringLiteral("k%1").arg(i), f->Value());
            }
        }
        p.set(QStringLiteral("Loc"), ALocatie);
        p.set(QStringLiteral("LocUser"), user);
        p.set(QStringLiteral("LocTrec"), ActualizeazaLocatiiTrecute(randuri));
        db.exec(SqlLocatieRand(ACmd.Tabel, where, FZRConn->SQL_NOW()), p);
    }
}

// Runs the updates in their order and the log inserts after them. The first insert travels with
// the last update when SqlUpdateCuLog can join the two, and with ACommit the final statement also
// carries the commit. Without ACommit the transaction is left open for the caller.
void TDataModuleOrvellClient::ScrieCuLog(const QList<TComandaSQL>& AComenzi, const QList<TRandLog>& ALog,
                                         DbTransaction* ACommit) {
    DbConnection& db = FZRConn->ucDL();
    // Rows of one table and kind go in one insert.
    QList<std::pair<QString, SqlParams>> inserturi;
    for (qsizetype i = 0; i < ALog.size();) {
        qsizetype j = i + 1;
        // Only neighbours are grouped, so the log rows keep their order.
        while (j < ALog.size() && ALog[j].Tabel == ALog[i].Tabel && ALog[j].CuTimp == ALog[i].CuTimp)
            ++j;
        SqlParams p = ALog[i].Params;
        // The first row keeps its parameter names and the following ones get a prefix by position:
        // in a group of three, a parameter X is bound as X, r1_X and r2_X.
        for (qsizetype k = i + 1; k < j; ++k)
            for (const QString& n : ALog[k].Params.names())
                p.set(QStringLiteral("r%1_").arg(k - i) + n, *ALog[k].Params.find(n));
        inserturi.append(
            {SqlLogLocal(ALog[i].Tabel, ALog[i].CuTimp, FZRConn->SQL_NOW(), static_cast<int>(j - i)), p});
        i = j;
    }
    QList<std::pair<QString, SqlParams>> pasi;
    for (qsizetype i = 0; i < AComenzi.size(); ++i) {
        const TComandaSQL& c = AComenzi[i];
        const bool ultima = i + 1 == AComenzi.size();
        const QString impreuna = ultima && !inserturi.isEmpty()
                                     ? SqlUpdateCuLog(db.serverType(), c.Text(), inserturi.first().first)
                                     : QString();
        // An empty text means the two were not joined; the update then runs alone and the insert
        // stays in its list.
        if (impreuna.isEmpty()) {
            pasi.append({c.Text(), c.TotiParametrii()});
            continue;
        }
        // Both statements now share one set of values, so a log parameter must not use a name that
        // the update binds.
        SqlParams p = c.TotiParametrii();
        for (const QString& n : inserturi.first().second.names())
            p.set(n, *inserturi.first().second.find(n));
        pasi.append({impreuna, p});
        // Taken off the list because it has gone out with the update; left there, the log row
        // would be written twice.
        inserturi.removeFirst();
    }
    pasi.append(inserturi);
    for (qsizetype i = 0; i < pasi.size(); ++i) {
        if (ACommit && i + 1 == pasi.size())
            ACommit->execAndCommit(pasi[i].first, pasi[i].second);
        else
            db.exec(pasi[i].first, pasi[i].second);
    }
    // With nothing to run there is no last statement to carry the commit, so the transaction is
    // closed here.
    if (ACommit && pasi.isEmpty())
        ACommit->commit();
}

void TDataModuleOrvellClient::ScrieBarcodeTXT() {
    if (CaleFisierBarcodeTXT.isEmpty())
        return;
    // After a hit the code as found is written, otherwise the code as scanned.
    ScrieTextInFisier(FElement.Gasit() ? FElement.CodBare : FCodBare,
                      QDir(CaleFisierBarcodeTXT).filePath(QStringLiteral("Barcode.txt")), false, 0);
}

// Collects the assignments, prepares the updates and log rows inside one transaction, writes them,
// and then runs the follow-up: counters, sound and printing. For a blocked user, an info or admin
// user, or no hit, the recording is skipped and just Barcode.txt is written.
void TDataModuleOrvellClient::InregistreazaCitirea(const TArrayOfString& ARaspunsuri) {
    const QString user = FZRConn->UserNameOrvell();
    const QString sec = FZRConn->UserNameOrvellSecundar().isEmpty() ? QStringLiteral("NO")
                                                                    : FZRConn->UserNameOrvellSecundar();

    TListaAtribuiri raspunsuri;
    if (!FElement.Ferestre.isEmpty()) {
        // Fewer answers than questions are accepted, more are refused before anything is written.
        // Answer i belongs to question i: with the questions 2 and 5, the second answer goes to
        // Raspuns5.
        if (ARaspunsuri.size() > Post.SListNrIntreb.size())
            throw ERangeError(QStringLiteral("More answers (%1) than questions (%2)")
                                  .arg(ARaspunsuri.size())
                                  .arg(Post.SListNrIntreb.size()));
        for (qsizetype i = 0; i < ARaspunsuri.size(); ++i) {
            // A question number comes from the station's settings: only a number names a column.
            const std::optional<int> q = readInt32(QStringView(Post.SListNrIntreb[i]).trimmed());
            if (!q || *q <= 0)
                throw EConvertError(
                    QStringLiteral("'%1' is not a valid question number").arg(Post.SListNrIntreb[i]));
            raspunsuri.append(
                {QStringLiteral("Raspuns%1").arg(*q), TAtribuireSQL::Fel::Valoare, ARaspunsuri[i], {}});
        }
    }

    if (!FElement.Profile.isEmpty() && !FCitireBlocataPeUtilizator && !EsteUtilizatorInfoSauAdmin()) {
        const QString pN = post(FNrPost);
        // The element and the unique profile are judged apart, so one can be recorded while the
        // other is defective, has no row or lacks this station's column.
        const bool E = !FElement.FerAccTerm.isEmpty() && areRand(*FuqFerAccTerm) &&
                       FuqFerAccTerm->FindField(pN) && !FerAccTerm_EsteDefect();
        const bool P = !FElement.ProfileUnice.isEmpty() && areRand(*FuqProfileUnice) &&
                       FuqProfileUnice->FindField(pN) && !ProfileUnice_EsteDefect();

        TListaAtribuiri SE;
        adaugaCitire(SE, FNrPost, user, sec, FNumeStatie);
        TListaAtribuiri SP = SE;
        QList<int> L = FListaPosturiAuto;
        std::sort(L.begin(), L.end());
        // unique removes just neighbouring duplicates, hence the sort before it. A station listed
        // twice would assign the same column twice, which SQL Server rejects.
        L.erase(std::unique(L.begin(), L.end()), L.end());
        // Earlier stations are marked just when this one is itself in the list. With 4, 1, 3, 3
        // and station 3 the list becomes 1, 3, 4, and station 1 alone is marked.
        if (L.contains(FNrPost))
            for (int A : L)
                if (A >= 1 && A < FNrPost) {
                    adaugaAuto(SE, A, FNumeStatie);
                    adaugaAuto(SP, A, FNumeStatie);
                }

        TSqlUpdateCitire sql = GenereazaSQL_UpdateCitire(SE, SP, raspunsuri, false);
        const bool cuLocatie = !FLocatie.isEmpty();
        QStringList cheieElement;
        // Glazing units of one element share its order and element keys, so the number is needed
        // to tell their rows apart.
        if (FElement.EsteTermopan())
            cheieElement << QStringLiteral("NrTermopan");

        DbConnection& db = FZRConn->ucDL();
        TMiscareContor contor;
        // What the station's column held before: a rewritten date tells our reading from an older one.
        const QVariant dataVecheE =
            E ? FuqFerAccTerm->FieldByName(pN + QStringLiteral("Data"))->Value() : QVariant();
        const QVariant dataVecheP =
            P ? FuqProfileUnice->FieldByName(pN + QStringLiteral("Data"))->Value() : QVariant();
        // Opened before the rows are read, because the locks taken while reading must hold until
        // the updates are committed.
        DbTransaction tranzactie(db);
        // Every row is read (and, with a place, locked) before the updates, which touch other
        // tables than each other's reads; the log rows go last, with the last update.
        QList<TComandaSQL> comenzi;
        const auto pregateste = [&](TComandaSQL& c, const QStringList& cheie) {
            if (c.Gol())
                return;
            if (cuLocatie)
                ScrieLocatiaPeRanduri(c, cheie, FLocatie, &contor);
            else
                CitesteMiscareContor(c.Tabel, c.Where, c.Params, contor);
            // Appended last, as ScrieLocatiaPeRanduri may have extended the command and the list
            // takes a copy.
            comenzi.append(c);
        };
        QList<TRandLog> log;
        {
            FLogAmanat = &log;
            // FLogAmanat points at the local list that ScrieCuLog writes later. The deleter clears
            // it when the block ends, also by an exception, so no pointer to a destroyed list
            // stays behind.
            const std::unique_ptr<QList<TRandLog>*, void (*)(QList<TRandLog>**)> amanat(
                &FLogAmanat, [](QList<TRandLog>** p) { *p = nullptr; });
            if (E) {
                pregateste(sql.Element, cheieElement);
                pregateste(sql.Rame, {QStringLiteral("NrRama")});
                LogLocal(QDateTime(), intCamp(*FuqFerAccTerm, u"CodUnicOferta").toInt(),
                         FElement.IDUnicOferta, ObiectElement(), FElement.CodBare,
                         QStringLiteral("InregistreazaCitirea"), QStringLiteral("OK"), QString(),
                         TextStatie());
            }
            if (P) {
                pregateste(sql.ProfileUnice, {QStringLiteral("IDUnicProfil")});
                LogLocal(QDateTime(), intCamp(*FuqProfileUnice, u"CodUnicOferta").toInt(),
                         FElement.IDUnicOferta, textCamp(*FuqProfileUnice, u"Denumire"), FElement.CodBare,
                         QStringLiteral("InregistreazaCitirea"), QStringLiteral("OK"), QString(),
                         TextStatie());
            }
        }
        try {
            // The last statement carries the commit, unless a test stands in for the commit.
            ScrieCuLog(comenzi, log, FOptiuni.CommitCitire ? nullptr : &tranzactie);
            if (FOptiuni.CommitCitire)
                FOptiuni.CommitCitire(tranzactie);
        } catch (const EDatabaseCommitOutcomeUnknown&) {
            // The connection broke around the commit, so the reading may or may not be stored, and
            // the server is asked. The exception is kept because a plain throw in the inner
            // handler would pass on the failure of that check instead of this one.
            const std::exception_ptr comitere = std::current_exception();
            bool inregistrata = false;
            try {
                // The row of the statement that ran: the element's, else the frame's (a frame
                // station), else the unique profile's. A frame row's earlier date is not at hand.
                if (E && !sql.Element.Gol())
                    inregistrata =
                        CitireaAFostInregistrata(FElement.FerAccTerm, FElement.ConditieElement(), dataVecheE);
                else if (E && !sql.Rame.Gol())
                    inregistrata =
                        CitireaAFostInregistrata(FElement.Rame, FElement.ConditieRama(false), QVariant());
                else if (P && !sql.ProfileUnice.Gol())
                    inregistrata = CitireaAFostInregistrata(FElement.ProfileUnice,
                                                            FElement.ConditieProfilUnic(), dataVecheP);
            } catch (const Exception&) {
                // The server is still out of reach: the outcome stays unknown, and the operator
                // must read that rather than a plain connection error.
                std::rethrow_exception(comitere);
            }
            // Returns before the counters, the sound and the printing, as nothing was stored.
            // Barcode.txt is written here because the return skips the call at the end.
            if (!inregistrata) {
                pnlMesajMare.Text = FTrsEngV2->TranslateText(
                    QStringLiteral("Legătura cu serverul s-a întrerupt: citirea nu a fost înregistrată. "
                                   "Scanați din nou."));
                pnlMesajMare.OutColor = 2;
                pnlMesajMare.Visible = true;
                pnlMesajMare.InParteaDeJos = false;
                ScrieBarcodeTXT();
                return;
            }
            pnlMesajMare.Text = FTrsEngV2->TranslateText(
                QStringLiteral("Legătura cu serverul s-a întrerupt, dar citirea a fost înregistrată."));
            pnlMesajMare.OutColor = 1;
            pnlMesajMare.Visible = true;
            // No return here: a confirmed reading goes on to the same follow-up as an ordinary
            // one.
            pnlMesajMare.InParteaDeJos = true;
        }
        // Applied after the commit, so a reading that failed does not move the counters.
        AplicaMiscareContor(contor);
        Apeleaza(Proc_ExecutaSunetOK);
        if (PrintDocXAuto > 0)
            TiparesteDupaCitire();
    }
    ScrieBarcodeTXT();
}

void TDataModuleOrvellClient::TiparesteDupaCitire() {
    // The reading is committed: a failing printer must not look like a failed reading, nor
    // keep the reading's follow-up (Barcode.txt, counters) from running.
    try {
        // Takes the form of a scanned print code: 2 gives PRINTDOC2.
        ExecutaPRINTDOC(QStringLiteral("PRINTDOC") + QString::number(PrintDocXAuto));
    } catch (const EDatabaseConnectionLost&) {
        // A lost connection concerns more than the printer, so it goes on to the caller instead of
        // becoming a printing message.
        throw;
    } catch (const std::exception& e) {
        pnlMesajMare.Text = Format(FTrsEngV2->TranslateText(QStringLiteral(
                                       "Citirea a fost înregistrată, dar tipărirea a eșuat: %s")),
                                   {QString::fromUtf8(e.what())});
        pnlMesajMare.OutColor = 2;
        pnlMesajMare.Visible = true;
        pnlMesajMare.InParteaDeJos = true;
    }
}

// Looks for proof that this very reading was stored: the row must carry the current user and a
// date other than the earlier one, and the log must hold a matching row from this process. One
// missing sign gives false, and the operator is told to scan again.
bool TDataModuleOrvellClient::CitireaAFostInregistrata(const QString& ATabel, const TConditieSQL& ACond,
                                                       const QVariant& ADataVeche) {
    // The link has just failed, so the connection is checked before the queries that depend on it.
    VerificaConectareaLaServer();
    DbConnection& db = FZRConn->ucDL();
    const QString pN = post(FNrPost);
    ClientDataSet rand;
    openQuery(db, rand,
              QStringLiteral("SELECT ") + pN + QStringLiteral(", ") + pN + QStringLiteral("Data FROM ") +
                  ATabel + QStringLiteral(" WHERE ") + ACond.Where,
              ACond.Params);
    if (rand.IsEmpty())
        return false;
    const QVariant data = rand.FieldByName(pN + QStringLiteral("Data"))->Value();
    // An unchanged date means the row was not rewritten. For a frame the old date comes in as
    // null, so any date passes here and the log has to decide.
    if (rand.FieldByName(pN)->AsString() != FZRConn->UserNameOrvell() || data.isNull() || data == ADataVeche)
        return false;
    // The log row went in with the same transaction, at that time or later.
    const QString log = TabelLogPentru(AcumLocal());
    // With no log table to ask, the user and the changed date are taken as enough.
    if (log.isEmpty())
        return true;
    SqlParams p;
    p.set(QStringLiteral("Cod"), FElement.CodBare.left(20));
    // The process and station numbers keep a log row written by another station for the same code
    // from counting as this reading.
    p.set(QStringLiteral("Pid"), static_cast<qint64>(FProcessId));
    p.set(QStringLiteral("Post"), FNrPost);
    // A second's slack: the driver may round the fraction of the date it read back.
    p.set(QStringLiteral("Data"), data.toDateTime().addSecs(-1));
    ClientDataSet randLog;
    openQuery(
        db, randLog,
        QStringLiteral("SELECT COUNT(*) AS N FROM ") + log +
            QStringLiteral(" WHERE CodBare=:Cod AND Actiune='InregistreazaCitirea' AND ProcessId=:Pid AND "
                           "Post=:Post AND Data>=:Data"),
        p);
    return randLog.Fields(0)->AsInteger() > 0;
}

QString TDataModuleOrvellClient::ObiectElement() {
    ClientDataSet& q = *FuqFerAccTerm;
    // The piece number is added when the query has that column: name F1 and piece 2 give "F1 (2)".
    return q.FindField(u"NrBucataFereastra")
               ? textCamp(q, u"Denumire") + QStringLiteral(" (") + textCamp(q, u"NrBucataFereastra") + u')'
               : textCamp(q, u"Denumire");
}

// Completes a scan that the dispatcher left unrecorded because the station asks questions. Without
// a found element it does nothing. The buffer is refreshed after the recording, so it does not
// offer the element just read.
void TDataModuleOrvellClient::SalveazaRaspunsuri(const TArrayOfString& ARaspunsuri) {
    if (FElement.FerAccTerm.isEmpty())
        return;
    InregistreazaCitirea(ARaspunsuri);
    BufferFerIntrePosturi_Refresh();
}

} // namespace zr
