// Cancel and defects: the commands scanned after an element act on the hit of the last lookup.
// Each command's statements and its log row run in one transaction.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/ZRConnection.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransaction.h"
#include "tracking/CampuriRand.h"
#include "translation/TZRTrsEngineV2.h"

namespace zr {

// Common gate of cancel and defects, to be passed before any SQL is built: it makes sure there is
// a table name, a row in both lookups and a station number for the Post<N> column. On refusal it
// leaves the reason in FMotivRefuz.
bool TDataModuleOrvellClient::AreHitPentruComanda() {
    if (!FElement.Gasit() || FElement.FerAccTerm.isEmpty() || !areRand(*FuqProfil) ||
        !areRand(*FuqFerAccTerm) || FNrPost <= 0) {
        FMotivRefuz =
            FTrsEngV2->TranslateText(QStringLiteral("Comanda nu are element: scanați întâi elementul."));
        return false;
    }
    // Commands are accepted for bar codes of 12 to 14 characters, both limits included; an empty
    // code is refused here too.
    const qsizetype n = textCamp(*FuqProfil, u"CodBare").size();
    if (n < 12 || n > 14) {
        FMotivRefuz = FTrsEngV2->TranslateText(QStringLiteral("Comanda nu se aplică acestui cod de bare."));
        return false;
    }
    return true;
}

// Checks the right and the hit first, then picks how much to cancel: a production cycle, a whole
// order or one element. False means a refusal with the reason in FMotivRefuz; database errors are
// not turned into false.
bool TDataModuleOrvellClient::AnuleazaCitirea() {
    FMotivRefuz.clear();
    const bool admin = asciiUpper(FZRConn->UserNameOrvell()) == QLatin1String("ADMIN");
    if (!admin && !FZRConn->swAnulareCitireProprie()) {
        FMotivRefuz = FTrsEngV2->TranslateText(QStringLiteral("Nu aveți dreptul să anulați citiri."));
        return false;
    }
    if (!AreHitPentruComanda())
        return false;

    const TElementGasit& e = FElement;
    DbConnection& db = FZRConn->ucDL();
    // Clearing the first operator is enough, since the counting statement skips rows whose Post<N>
    // is 'NO'. The second operator, workplace and time stay in the row.
    const QString set =
        QStringLiteral(" SET Post") + QString::number(FNrPost) + QStringLiteral("='NO' WHERE ");
    const QString codBare = textCamp(*FuqProfil, u"CodBare");
    const int codOferta = intCamp(*FuqFerAccTerm, u"CodUnicOferta").toInt();
    const int ciclu = intCamp(*FuqFerAccTerm, u"CodCicluProd").toInt();

    TMiscareContor contor;
    // Makes AplicaMiscareContor take the old share out without adding a new one.
    contor.Citire = false;
    // The old state is read before the UPDATE overwrites it, with the same condition, so both
    // touch the same rows. Tables outside the current count yield nothing, so cancelling a window
    // with its frame lowers a window counter by 1 and not by 2.
    const auto anuleaza = [&](const QString& tabel, const QString& where, const SqlParams& p) {
        CitesteMiscareContor(tabel, where, p, contor);
        db.exec(QStringLiteral("UPDATE ") + tabel + set + where, p);
    };
    DbTransaction tranzactie(db);
    // The widest scope comes first. A cycle number of 0 means the element has no cycle, and the
    // cancel then falls to the order or the single element; without this test it would hit every
    // row with cycle 0.
    if (Post.swBifeazaCicluProd && ciclu > 0) {
        anuleaza(e.FerAccTerm, QStringLiteral("CodCicluProd=:Ciclu"), {{QStringLiteral("Ciclu"), ciclu}});
        LogLocal(QDateTime(), 0, QString(), QString(), codBare, QStringLiteral("CANCEL prod.cicle"),
                 QStringLiteral("CodCicluProd=") + QString::number(ciclu), QString(), TextStatie());
    } else if (Post.swBifeazaFerSauAccPerComanda) {
        const TConditieSQL c = e.ConditieComanda();
        anuleaza(e.FerAccTerm, c.Where, c.Params);
        LogLocal(QDateTime(), codOferta, e.IDUnicOferta, QString(), codBare, QStringLiteral("CANCEL offer"),
                 QString(), QString(), TextStatie());
    } else {
        const TConditieSQL el = e.ConditieElement();
        anuleaza(e.FerAccTerm, el.Where, el.Params);
        LogLocal(QDateTime(), codOferta, e.IDUnicOferta, ObiectElement(), codBare, QStringLiteral("CANCEL"),
                 QString(), QString(), TextStatie());
        // The frame and the unique profile of the code go back with it.
        if (!e.NrRama.isNull() && !e.Rame.isEmpty() && FZRConn->TableExists_Orvell(e.Rame, false)) {
            const TConditieSQL c = e.ConditieRama(false);
            anuleaza(e.Rame, c.Where, c.Params);
        }
        if (!e.IDUnicProfil.isNull() && !e.ProfileUnice.isEmpty() &&
            FZRConn->TableExists_Orvell(e.ProfileUnice, false)) {
            const TConditieSQL c = e.ConditieProfilUnic();
            anuleaza(e.ProfileUnice, c.Where, c.Params);
        }
    }
    tranzactie.commit();
    // Follows the commit, so the counters on screen do not move for a cancel that failed to be
    // saved.
    AplicaMiscareContor(contor);
    return true;
}

// Gives the SET part for operation 0 (report), 1 (withdraw) or 2 (corrected). All three use :User,
// while :Info and :Statie appear in operation 0 alone; InregistreazaDefect binds its values to
// match.
QString TDataModuleOrvellClient::SqlSetDefect(int AOperatie, const QString& ASQL_NOW) {
    switch (AOperatie) {
    case 0:
        return QStringLiteral(" SET Defect_user=:User, Defect_user_cancel=NULL, Defect_data=") + ASQL_NOW +
               QStringLiteral(", Defect_info=:Info, Defect_statie=:Statie");
    case 1:
        return QStringLiteral(" SET Defect_user=NULL, Defect_user_cancel=:User, Defect_data=NULL, "
                              "Defect_info=NULL, Defect_statie=NULL");
    // The date, text and workplace of the defect are kept here as its history; a withdrawal clears
    // them. Both empty Defect_user, which frees the row for another operator.
    case 2:
        return QStringLiteral(" SET Defect_user=NULL, Defect_data_ok=") + ASQL_NOW +
               QStringLiteral(", Defect_user_ok=:User");
    default:
        throw EArgumentOutOfRange(QStringLiteral("Unknown defect operation %1").arg(AOperatie));
    }
}

// Can be asked ahead of the write, as it changes no data. An unknown operation throws because it
// is a caller's error, while a refusal to the operator returns false with a reason.
bool TDataModuleOrvellClient::PoateInregistraDefect(int AOperatie) {
    FMotivRefuz.clear();
    if (AOperatie < 0 || AOperatie > 2)
        throw EArgumentOutOfRange(QStringLiteral("Unknown defect operation %1").arg(AOperatie));
    // Without a hit there is no row to own the defect.
    if (!AreHitPentruComanda())
        return false;
    const QString user = FZRConn->UserNameOrvell();
    const bool admin = asciiUpper(user) == QLatin1String("ADMIN");
    // Reporting over someone else's open defect is always refused to ordinary operators.
    // Withdrawing and correcting check the owner only when their setting asks for it, and ADMIN
    // skips the check.
    const bool verificaProprietar =
        !admin && (AOperatie == 0 || (AOperatie == 1 && FZRConn->swAnulareDoarDefectPropriu()) ||
                   (AOperatie == 2 && FZRConn->swCorectareDoarDefectPropriu()));
    if (!verificaProprietar)
        return true;
    const TConditieSQL el = FElement.ConditieElement();
    const DbResult r = FZRConn->ucDL().query(QStringLiteral("SELECT Defect_user FROM ") +
                                                 FElement.FerAccTerm + QStringLiteral(" WHERE ") + el.Where,
                                             el.Params);
    for (const auto& rand : r.rows) {
        const QString proprietar = rand[0].isNull() ? QString() : rand[0].toString();
        // An empty owner means no open defect, so the row is free. One row of another owner is
        // enough to refuse.
        if (!proprietar.isEmpty() && !sameTextAscii(proprietar, user)) {
            FMotivRefuz =
                Format(FTrsEngV2->TranslateText(QStringLiteral("Defectul aparține utilizatorului %s.")),
                       {proprietar});
            return false;
        }
    }
    return true;
}

// Writes the defect to the element's row and, depending on ATip, also to its frame or its unique
// profile. The counters need no update, since no Post<N> column is touched.
bool TDataModuleOrvellClient::InregistreazaDefect(int AOperatie, TTipDefect ATip, const QString& AText) {
    if (!PoateInregistraDefect(AOperatie))
        return false;

    const TElementGasit& e = FElement;
    DbConnection& db = FZRConn->ucDL();
    const QString set = SqlSetDefect(AOperatie, FZRConn->SQL_NOW()) + QStringLiteral(" WHERE ");
    SqlParams valori{{QStringLiteral("User"), FZRConn->UserNameOrvell()}};
    // Bound just for a new defect, the one operation whose SET names these two parameters.
    if (AOperatie == 0) {
        valori.set(QStringLiteral("Info"), AText);
        valori.set(QStringLiteral("Statie"), FNumeStatie);
    }
    const QString actiune = AOperatie == 0   ? QStringLiteral("DEFECT")
                            : AOperatie == 1 ? QStringLiteral("NOTDEFECT")
                                             : QStringLiteral("CORRECTED");
    // The frame is marked only if the element has a frame number and its table exists; otherwise
    // the defect is still recorded on the element.
    const bool cuRama = ATip == TTipDefect::Rama && !e.NrRama.isNull() && !e.Rame.isEmpty() &&
                        FZRConn->TableExists_Orvell(e.Rame, false);
    const bool cuProfil = ATip == TTipDefect::Profil && !e.IDUnicProfil.isNull() &&
                          !e.ProfileUnice.isEmpty() && FZRConn->TableExists_Orvell(e.ProfileUnice, false);

    DbTransaction tranzactie(db);
    const auto scrie = [&](const QString& tabel, const TConditieSQL& c) {
        // The condition brings its own key values, and CuValori joins them with those of the SET
        // part for one statement.
        db.exec(QStringLiteral("UPDATE ") + tabel + set + c.Where, c.CuValori(valori));
    };
    scrie(e.FerAccTerm, e.ConditieElement());
    if (cuRama)
        scrie(e.Rame, e.ConditieRama(false));
    if (cuProfil)
        scrie(e.ProfileUnice, e.ConditieProfilUnic());
    // Logged before the commit, so the log row and the defect are saved together.
    LogLocal(QDateTime(), intCamp(*FuqFerAccTerm, u"CodUnicOferta").toInt(), e.IDUnicOferta, ObiectElement(),
             textCamp(*FuqProfil, u"CodBare"), actiune, AText, QString(), TextStatie());
    tranzactie.commit();
    return true;
}

} // namespace zr
