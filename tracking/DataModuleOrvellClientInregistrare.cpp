// Recording a reading: the station's columns of the found element (alone, or every element of
// its order or production cycle), the automatic chain, the location, the answers and the log
// rows, all in one transaction.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiSimpleZROrvell.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/db/DbDataSet.h"
#include "tracking/CampuriRand.h"

#include <QDir>

#include <algorithm>

namespace zr {

namespace {

QString post(int n) {
    return QStringLiteral("Post") + QString::number(n);
}

bool citesteTip(const TPost& p, std::initializer_list<TTipCitiri> tip1,
                std::initializer_list<TTipCitiri> tip2) {
    return std::find(tip1.begin(), tip1.end(), p.TipCitiri) != tip1.end() ||
           std::find(tip2.begin(), tip2.end(), p.TipCitiri2) != tip2.end();
}

using Atr = TDataModuleOrvellClient::TAtribuireSQL;

void adaugaCitire(TDataModuleOrvellClient::TListaAtribuiri& L, int N, const QString& user, const QString& sec,
                  const QString& statie) {
    const QString p = post(N);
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
    L.append({p + QStringLiteral("Data"), Atr::Fel::AutoDaca, QVariant(), p});
    L.append({p + QStringLiteral("Statie"), Atr::Fel::AutoDaca, statie, p});
    L.append({p, Atr::Fel::AutoDaca, QStringLiteral("[auto]"), p});
}

} // namespace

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
        if (a.Tip == TAtribuireSQL::Fel::AutoDaca)
            valoare = QStringLiteral("CASE WHEN ") + a.Conditie + QStringLiteral("='NO' THEN ") + valoare +
                      QStringLiteral(" ELSE ") + a.Coloana + QStringLiteral(" END");
        parti.append(a.Coloana + u'=' + valoare);
    }
    return parti.join(QStringLiteral(", "));
}

TDataModuleOrvellClient::TSqlUpdateCitire
TDataModuleOrvellClient::GenereazaSQL_UpdateCitire(const TListaAtribuiri& SE, const TListaAtribuiri& SP,
                                                   const TListaAtribuiri& ARaspunsuri, bool ADoarElementul) {
    TSqlUpdateCitire r;
    const QString now = FZRConn->SQL_NOW();
    const auto comanda = [&](const QString& tabel, const TListaAtribuiri& set, const QString& where,
                             const SqlParams& cond) {
        TComandaSQL c;
        c.Tabel = tabel;
        c.Params = cond;
        c.Set = SqlAtribuiri(set, now, QStringLiteral("v"), c.ParamsSet);
        c.Where = where;
        return c;
    };
    const QString id = ValoareProfil(u"IDUnicOferta");
    const int cicluEl = areRand(*FuqFerAccTerm) ? intCamp(*FuqFerAccTerm, u"CodCicluProd").toInt() : 0;

    if (!ADoarElementul && Post.swBifeazaCicluProd && cicluEl > 0) {
        if (!FGasitFerAccTerm.isEmpty())
            r.Element = comanda(FGasitFerAccTerm, SE, QStringLiteral("CodCicluProd=:Ciclu"),
                                {{QStringLiteral("Ciclu"), cicluEl}});
        if (!FGasitProfileUnice.isEmpty())
            r.ProfileUnice = comanda(
                FGasitProfileUnice, SP, QStringLiteral("CodCicluProd=:Ciclu"),
                {{QStringLiteral("Ciclu"),
                  areRand(*FuqProfileUnice) ? intCamp(*FuqProfileUnice, u"CodCicluProd").toInt() : 0}});
        return r;
    }
    if (!ADoarElementul && Post.swBifeazaFerSauAccPerComanda) {
        if (!FGasitFerAccTerm.isEmpty())
            r.Element = comanda(FGasitFerAccTerm, SE, QStringLiteral("IDUnicOferta=:Id"),
                                {{QStringLiteral("Id"), id}});
        if (!FGasitProfileUnice.isEmpty())
            r.ProfileUnice = comanda(FGasitProfileUnice, SP, QStringLiteral("IDUnicOferta=:Id"),
                                     {{QStringLiteral("Id"), id}});
        return r;
    }

    const QVariant cod = ValoareProfilInt(u"CodUnicElement");
    if (!FGasitFerAccTerm.isEmpty() &&
        citesteTip(Post,
                   {TTipCitiri::Fara, TTipCitiri::Ferestre, TTipCitiri::Termopane, TTipCitiri::Accesorii},
                   {TTipCitiri::Ferestre, TTipCitiri::Termopane, TTipCitiri::Accesorii})) {
        QString where = QStringLiteral("IDUnicOferta=:Id AND CodUnicElement=:Cod");
        SqlParams p{{QStringLiteral("Id"), id}, {QStringLiteral("Cod"), cod}};
        if (!FGasitTermopane.isEmpty()) {
            // The unit's number is the code's last two digits.
            const std::optional<int> nr = readInt32(QStringView(FCodBare).right(2));
            if (!nr)
                throw EConvertError(
                    QStringLiteral("'%1' is not a valid integer value").arg(FCodBare.right(2)));
            where += QStringLiteral(" AND NrTermopan=:NrTermopan");
            p.set(QStringLiteral("NrTermopan"), *nr);
        }
        r.Element = comanda(FGasitFerAccTerm, TListaAtribuiri(SE) << ARaspunsuri, where, p);
    }
    const QVariant rama = ValoareProfilInt(u"NrRama");
    if (!FGasitRame.isEmpty() && citesteTip(Post, {TTipCitiri::Fara, TTipCitiri::Rame}, {TTipCitiri::Rame}) &&
        !rama.isNull() && FZRConn->TableExists_Orvell(FGasitRame, false))
        r.Rame = comanda(
            FGasitRame, SE, QStringLiteral("IDUnicOferta=:Id AND CodUnicElement=:Cod AND NrRama=:Rama"),
            {{QStringLiteral("Id"), id}, {QStringLiteral("Cod"), cod}, {QStringLiteral("Rama"), rama}});
    const QVariant profil = ValoareProfilInt(u"IDUnicProfil");
    if (!FGasitProfileUnice.isEmpty() &&
        citesteTip(Post, {TTipCitiri::Fara, TTipCitiri::ProfileUnice}, {TTipCitiri::ProfileUnice}) &&
        !profil.isNull() && FZRConn->TableExists_Orvell(FGasitProfileUnice, false)) {
        const QVariant nrUnic = ValoareProfilInt(u"NrUnicProfil");
        if (Post.swBifeazaInOptimizare && nrUnic.toInt() < 9000)
            r.ProfileUnice = comanda(FGasitProfileUnice, SP,
                                     QStringLiteral("NrFisierCNC=:Fisier AND NrUnicProfil<=:NrUnic AND ") +
                                         post(FNrPost) + QStringLiteral("='NO'"),
                                     {{QStringLiteral("Fisier"), ValoareProfilInt(u"NrFisierCNC")},
                                      {QStringLiteral("NrUnic"), nrUnic}});
        else
            r.ProfileUnice =
                comanda(FGasitProfileUnice, SP,
                        QStringLiteral("IDUnicOferta=:Id AND CodUnicElement=:Cod AND IDUnicProfil=:Profil"),
                        {{QStringLiteral("Id"), id},
                         {QStringLiteral("Cod"), cod},
                         {QStringLiteral("Profil"), profil}});
    }
    return r;
}

QString TDataModuleOrvellClient::SqlRanduriLocatie(ServerType ATip, const QString& ATabel,
                                                   const QString& AWhere, const QStringList& ACheie) {
    // Locked, so that a second station moving the same element at the same moment extends the
    // history this one writes instead of losing it.
    const bool sqlServer = ATip == ServerType::SQLServer;
    return QStringLiteral("SELECT ") + ACheie.join(QStringLiteral(", ")) +
           QStringLiteral(", Locatie, DataLocatie, Locatie_user, LocatiiTrecute FROM ") + ATabel +
           (sqlServer ? QStringLiteral(" WITH (UPDLOCK, ROWLOCK)") : QString()) + QStringLiteral(" WHERE ") +
           AWhere + (sqlServer ? QString() : QStringLiteral(" FOR UPDATE"));
}

void TDataModuleOrvellClient::ScrieLocatiaPeRanduri(const TComandaSQL& ACmd, const QStringList& ACheie) {
    if (ACmd.Gol())
        return;
    // Each row keeps its own history: it is read and extended row by row.
    QStringList cheie{QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement")};
    cheie << ACheie;
    ClientDataSet randuri;
    openQuery(FZRConn->ucDL(), randuri,
              SqlRanduriLocatie(FZRConn->ucDL().serverType(), ACmd.Tabel, ACmd.Where, cheie), ACmd.Params);
    for (randuri.First(); !randuri.Eof(); randuri.Next()) {
        SqlParams p = ACmd.Params;
        QString where = ACmd.Where;
        for (qsizetype i = 0; i < cheie.size(); ++i) {
            const Field* f = randuri.FieldByName(cheie[i]);
            if (f->IsNull()) {
                where += QStringLiteral(" AND ") + cheie[i] + QStringLiteral(" IS NULL");
            } else {
                where += QStringLiteral(" AND ") + cheie[i] + QStringLiteral("=:k%1").arg(i);
                p.set(QStringLiteral("k%1").arg(i), f->Value());
            }
        }
        p.set(QStringLiteral("Loc"), FLocatie);
        p.set(QStringLiteral("LocUser"), FZRConn->UserNameOrvell());
        p.set(QStringLiteral("LocTrec"), ActualizeazaLocatiiTrecute(randuri));
        FZRConn->ucDL().exec(QStringLiteral("UPDATE ") + ACmd.Tabel +
                                 QStringLiteral(" SET Locatie=:Loc, DataLocatie=") + FZRConn->SQL_NOW() +
                                 QStringLiteral(", Locatie_user=:LocUser, LocatiiTrecute=:LocTrec WHERE ") +
                                 where,
                             p);
    }
}

void TDataModuleOrvellClient::ScrieBarcodeTXT() {
    if (CaleFisierBarcodeTXT.isEmpty())
        return;
    ScrieTextInFisier(FCodBare, QDir(CaleFisierBarcodeTXT).filePath(QStringLiteral("Barcode.txt")), false, 0);
}

void TDataModuleOrvellClient::InregistreazaCitirea(const TArrayOfString& ARaspunsuri) {
    const QString user = FZRConn->UserNameOrvell();
    const QString sec = FZRConn->UserNameOrvellSecundar().isEmpty() ? QStringLiteral("NO")
                                                                    : FZRConn->UserNameOrvellSecundar();

    TListaAtribuiri raspunsuri;
    if (!FGasitFerestre.isEmpty()) {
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

    if (!FGasitProfile.isEmpty() && !FCitireBlocataPeUtilizator && !EsteUtilizatorInfoSauAdmin()) {
        const QString pN = post(FNrPost);
        const bool E = !FGasitFerAccTerm.isEmpty() && areRand(*FuqFerAccTerm) &&
                       FuqFerAccTerm->FindField(pN) && !FerAccTerm_EsteDefect();
        const bool P = !FGasitProfileUnice.isEmpty() && areRand(*FuqProfileUnice) &&
                       FuqProfileUnice->FindField(pN) && !ProfileUnice_EsteDefect();

        TListaAtribuiri SE;
        adaugaCitire(SE, FNrPost, user, sec, FNumeStatie);
        TListaAtribuiri SP = SE;
        QList<int> L = FListaPosturiAuto;
        std::sort(L.begin(), L.end());
        L.erase(std::unique(L.begin(), L.end()), L.end());
        if (L.contains(FNrPost))
            for (int A : L)
                if (A >= 1 && A < FNrPost) {
                    adaugaAuto(SE, A, FNumeStatie);
                    adaugaAuto(SP, A, FNumeStatie);
                }

        const TSqlUpdateCitire sql = GenereazaSQL_UpdateCitire(SE, SP, raspunsuri, false);
        const bool cuLocatie = !FLocatie.isEmpty();
        QStringList cheieElement;
        if (FGasitFerAccTerm == FGasitTermopane)
            cheieElement << QStringLiteral("NrTermopan");

        DbConnection& db = FZRConn->ucDL();
        db.startTransaction();
        try {
            // The places go first: a statement's condition may test the station's column.
            if (E) {
                if (cuLocatie) {
                    ScrieLocatiaPeRanduri(sql.Element, cheieElement);
                    ScrieLocatiaPeRanduri(sql.Rame, {QStringLiteral("NrRama")});
                }
                for (const TComandaSQL* c : {&sql.Element, &sql.Rame})
                    if (!c->Gol())
                        db.exec(c->Text(), c->TotiParametrii());
                TZRQuery& q = *FuqFerAccTerm;
                const QString obiect = q.FindField(u"NrBucataFereastra")
                                           ? textCamp(q, u"Denumire") + QStringLiteral(" (") +
                                                 textCamp(q, u"NrBucataFereastra") + u')'
                                           : textCamp(q, u"Denumire");
                LogLocal(QDateTime(), intCamp(q, u"CodUnicOferta").toInt(), ValoareProfil(u"IDUnicOferta"),
                         obiect, FCodBare, QStringLiteral("InregistreazaCitirea"), QStringLiteral("OK"),
                         QString(), TextStatie());
            }
            if (P) {
                if (!sql.ProfileUnice.Gol()) {
                    if (cuLocatie)
                        ScrieLocatiaPeRanduri(sql.ProfileUnice, {QStringLiteral("IDUnicProfil")});
                    db.exec(sql.ProfileUnice.Text(), sql.ProfileUnice.TotiParametrii());
                }
                LogLocal(QDateTime(), intCamp(*FuqProfileUnice, u"CodUnicOferta").toInt(),
                         ValoareProfil(u"IDUnicOferta"), textCamp(*FuqProfileUnice, u"Denumire"), FCodBare,
                         QStringLiteral("InregistreazaCitirea"), QStringLiteral("OK"), QString(),
                         TextStatie());
            }
            db.commit();
        } catch (...) {
            db.rollback();
            throw;
        }
        Apeleaza(Proc_ExecutaSunetOK);
        if (PrintDocXAuto > 0)
            ExecutaPRINTDOC(QStringLiteral("PRINTDOC") + QString::number(PrintDocXAuto));
    }
    ScrieBarcodeTXT();
}

void TDataModuleOrvellClient::SalveazaRaspunsuri(const TArrayOfString& ARaspunsuri) {
    if (!FGasitFerAccTerm.isEmpty())
        InregistreazaCitirea(ARaspunsuri);
}

} // namespace zr
