// Locations: the explicit move of the scanned element (with its order or production cycle) to
// a place, the element's current place, and the place lists of its frames and mullions.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiSimpleZROrvell.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbDataSet.h"
#include "tracking/CampuriRand.h"

namespace zr {

namespace {

// Joins the places in row order: empty entries count only once a place was seen.
QString listaLocatii(const DbResult& r) {
    QString s;
    for (const auto& rand : r.rows) {
        const QString v = rand[0].isNull() ? QString() : rand[0].toString();
        if (s.isEmpty())
            s = v;
        else
            s += QStringLiteral(", ") + v;
    }
    return s;
}

} // namespace

QString TDataModuleOrvellClient::SqlLocatieRand(const QString& ATabel, const QString& AWhere,
                                                const QString& ASQL_NOW) {
    return QStringLiteral("UPDATE ") + ATabel + QStringLiteral(" SET Locatie=:Loc, DataLocatie=") + ASQL_NOW +
           QStringLiteral(", Locatie_user=:LocUser, LocatiiTrecute=:LocTrec WHERE ") + AWhere;
}

void TDataModuleOrvellClient::SetLocatieElementCitit(const QString& ALocatie, ClientDataSet& AFerAccTerm) {
    if (Post.TipCitiri == TTipCitiri::Fara)
        return;
    // The history is carried on from the element row: without one nothing is moved.
    if (!areRand(AFerAccTerm) || !AFerAccTerm.FindField(u"LocatiiTrecute"))
        throw EDataSetError(
            QStringLiteral("No element row is open: the place %1 was not stored").arg(ALocatie));

    TListaAtribuiri L;
    L.append({QStringLiteral("Locatie"), TAtribuireSQL::Fel::Valoare, ALocatie, {}});
    const TSqlUpdateCitire sql = GenereazaSQL_UpdateCitire(L, L, {}, false);

    struct Pas {
        const TComandaSQL* Cmd;
        QStringList Cheie;
    };
    QStringList cheieElement{QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement")};
    if (!FGasitTermopane.isEmpty() && FGasitFerAccTerm == FGasitTermopane)
        cheieElement << QStringLiteral("NrTermopan");
    const Pas pasi[] = {
        {&sql.Element, cheieElement},
        {&sql.Rame,
         {QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement"), QStringLiteral("NrRama")}},
        {&sql.ProfileUnice,
         {QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement"), QStringLiteral("IDUnicProfil")}},
    };

    DbConnection& db = FZRConn->ucDL();
    const QString user = FZRConn->UserNameOrvell();
    db.startTransaction();
    try {
        for (const Pas& pas : pasi) {
            const TComandaSQL& c = *pas.Cmd;
            if (c.Gol())
                continue;
            // Every row of the group keeps its own history: read it and extend it row by row.
            ClientDataSet randuri;
            openQuery(db, randuri,
                      QStringLiteral("SELECT ") + pas.Cheie.join(QStringLiteral(", ")) +
                          QStringLiteral(", Locatie, DataLocatie, Locatie_user, LocatiiTrecute FROM ") +
                          c.Tabel + QStringLiteral(" WHERE ") + c.Where,
                      c.Params);
            const Field* loc = randuri.FieldByName(u"Locatie");
            if (loc->Size() > 0 && ALocatie.size() > loc->Size())
                throw EDatabaseError(QStringLiteral("The place \"%1\" is longer than %2 characters")
                                         .arg(ALocatie)
                                         .arg(loc->Size()));
            for (randuri.First(); !randuri.Eof(); randuri.Next()) {
                SqlParams p = c.Params;
                QString where = c.Where;
                for (qsizetype i = 0; i < pas.Cheie.size(); ++i) {
                    const Field* f = randuri.FieldByName(pas.Cheie[i]);
                    if (f->IsNull()) {
                        where += QStringLiteral(" AND ") + pas.Cheie[i] + QStringLiteral(" IS NULL");
                    } else {
                        where += QStringLiteral(" AND ") + pas.Cheie[i] + QStringLiteral("=:k%1").arg(i);
                        p.set(QStringLiteral("k%1").arg(i), f->Value());
                    }
                }
                p.set(QStringLiteral("Loc"), ALocatie);
                p.set(QStringLiteral("LocUser"), user);
                p.set(QStringLiteral("LocTrec"), ActualizeazaLocatiiTrecute(randuri));
                db.exec(SqlLocatieRand(c.Tabel, where, FZRConn->SQL_NOW()), p);
            }
        }
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

QString TDataModuleOrvellClient::GetLocatieElementCitit() {
    if (!areRand(*FuqProfil))
        return QString();
    const QString id = textCamp(*FuqProfil, u"IDUnicOferta");
    const QVariant cod = intCamp(*FuqProfil, u"CodUnicElement");
    QString sql;
    SqlParams p{{QStringLiteral("Id"), id}, {QStringLiteral("Cod"), cod}};
    const QString where = QStringLiteral("\r\nWHERE IDUnicOferta=:Id\r\nAND CodUnicElement=:Cod");
    switch (Post.TipCitiri) {
    case TTipCitiri::Fara:
        return QString();
    case TTipCitiri::Ferestre:
    case TTipCitiri::Termopane:
    case TTipCitiri::Accesorii:
        if (FGasitFerAccTerm.isEmpty())
            return QString();
        sql = QStringLiteral("SELECT Locatie FROM ") + FGasitFerAccTerm + where;
        if (!FGasitTermopane.isEmpty()) {
            const std::optional<int> nr = readInt32(QStringView(FCodBare).right(2));
            if (!nr)
                return QString();
            sql += QStringLiteral(" AND NrTermopan=:Nr");
            p.set(QStringLiteral("Nr"), *nr);
        }
        break;
    case TTipCitiri::Rame: {
        const QVariant rama = intCamp(*FuqProfil, u"NrRama");
        if (rama.isNull() || FGasitRame.isEmpty() || !FZRConn->TableExists_Orvell(FGasitRame, false))
            return QString();
        sql = QStringLiteral("SELECT Locatie FROM ") + FGasitRame + where +
              QStringLiteral("\r\nAND NrRama=:Nr");
        p.set(QStringLiteral("Nr"), rama);
        break;
    }
    case TTipCitiri::ProfileUnice: {
        const QVariant profil = intCamp(*FuqProfil, u"IDUnicProfil");
        if (profil.isNull() || FGasitProfileUnice.isEmpty() ||
            !FZRConn->TableExists_Orvell(FGasitProfileUnice, false))
            return QString();
        sql = QStringLiteral("SELECT Locatie FROM ") + FGasitProfileUnice + where +
              QStringLiteral("\r\nAND IDUnicProfil=:Nr");
        p.set(QStringLiteral("Nr"), profil);
        break;
    }
    }
    TZRQuery& q = *FuqTemp;
    q.ClearSQL();
    q.SQL().append(sql);
    q.Params() = p;
    q.Open();
    const QString r = q.IsEmpty() || q.Fields(0)->IsNull() ? QString() : q.Fields(0)->AsString();
    q.Close();
    return r;
}

QString TDataModuleOrvellClient::ListaLocatiiCercevele() {
    if (FGasitRame.isEmpty())
        return QString();
    return listaLocatii(FZRConn->ucDL().query(
        QStringLiteral("SELECT Locatie FROM ") + FGasitRame +
            QStringLiteral(" WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod AND NrRama > 0 ORDER BY NrRama"),
        {{QStringLiteral("Id"), textCamp(*FuqProfil, u"IDUnicOferta")},
         {QStringLiteral("Cod"), intCamp(*FuqProfil, u"CodUnicElement")}}));
}

QString TDataModuleOrvellClient::ListaLocatiiBndStulp() {
    if (FGasitProfileUnice.isEmpty())
        return QString();
    return listaLocatii(FZRConn->ucDL().query(
        QStringLiteral("SELECT Locatie FROM ") + FGasitProfileUnice +
            QStringLiteral(
                " WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod AND TipProfilSimpluDupaUtilizare IN "
                "(4,5) AND (Locatie <> '') AND NOT Locatie IS NULL ORDER BY IDUnicProfil"),
        {{QStringLiteral("Id"), textCamp(*FuqProfil, u"IDUnicOferta")},
         {QStringLiteral("Cod"), intCamp(*FuqProfil, u"CodUnicElement")}}));
}

} // namespace zr
