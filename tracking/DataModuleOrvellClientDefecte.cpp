// Cancel and defects: the commands scanned after an element act on the hit of the last lookup.
// Each command's statements and its log row run in one transaction.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/ZRConnection.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/db/DbConnection.h"
#include "tracking/CampuriRand.h"

namespace zr {

namespace {

// The hit's element, as every cancel and defect statement names it. A glazing unit is named
// with its number (the code's last two digits), so one unit's command leaves its siblings alone.
struct ConditieElement {
    QString Where;
    SqlParams Params;
};

// Runs the statements and the log row together; any failure leaves nothing behind.
template <typename F> void inTranzactie(DbConnection& db, F&& f) {
    db.startTransaction();
    try {
        f();
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace

bool TDataModuleOrvellClient::AreHitPentruComanda() {
    if (FGasitProfile.isEmpty() || FGasitFerAccTerm.isEmpty() || !areRand(*FuqProfil) ||
        !areRand(*FuqFerAccTerm) || FNrPost <= 0)
        return false;
    const qsizetype n = textCamp(*FuqProfil, u"CodBare").size();
    return n >= 12 && n <= 14;
}

namespace {

ConditieElement conditieElement(TDataModuleOrvellClient& c) {
    ConditieElement r;
    r.Where = QStringLiteral(" WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod");
    r.Params.set(QStringLiteral("Id"), textCamp(c.uqProfil(), u"IDUnicOferta"));
    r.Params.set(QStringLiteral("Cod"), intCamp(c.uqProfil(), u"CodUnicElement"));
    if (!c.GasitTermopane().isEmpty() && c.GasitFerAccTerm() == c.GasitTermopane()) {
        const std::optional<int> nr = readInt32(QStringView(c.CodBare()).right(2));
        if (nr) {
            r.Where += QStringLiteral(" AND NrTermopan=:NrTermopan");
            r.Params.set(QStringLiteral("NrTermopan"), *nr);
        }
    }
    return r;
}

QString obiectElement(ClientDataSet& q) {
    return q.FindField(u"NrBucataFereastra")
               ? textCamp(q, u"Denumire") + QStringLiteral(" (") + textCamp(q, u"NrBucataFereastra") + u')'
               : textCamp(q, u"Denumire");
}

} // namespace

bool TDataModuleOrvellClient::AnuleazaCitirea() {
    const bool admin = asciiUpper(FZRConn->UserNameOrvell()) == QLatin1String("ADMIN");
    if (!admin && !FZRConn->swAnulareCitireProprie())
        return false;
    if (!AreHitPentruComanda())
        return false;

    DbConnection& db = FZRConn->ucDL();
    const QString set = QStringLiteral(" SET Post") + QString::number(FNrPost) + QStringLiteral("='NO'");
    const QString id = textCamp(*FuqProfil, u"IDUnicOferta");
    const QString codBare = textCamp(*FuqProfil, u"CodBare");
    const int codOferta = intCamp(*FuqFerAccTerm, u"CodUnicOferta").toInt();
    const int ciclu = intCamp(*FuqFerAccTerm, u"CodCicluProd").toInt();

    if (Post.swBifeazaCicluProd && ciclu > 0) {
        inTranzactie(db, [&] {
            db.exec(QStringLiteral("UPDATE ") + FGasitFerAccTerm + set +
                        QStringLiteral(" WHERE CodCicluProd=:Ciclu"),
                    {{QStringLiteral("Ciclu"), ciclu}});
            LogLocal(QDateTime(), 0, QString(), QString(), codBare, QStringLiteral("CANCEL prod.cicle"),
                     QStringLiteral("CodCicluProd=") + QString::number(ciclu), QString(), TextStatie());
        });
        return true;
    }
    if (Post.swBifeazaFerSauAccPerComanda) {
        inTranzactie(db, [&] {
            db.exec(QStringLiteral("UPDATE ") + FGasitFerAccTerm + set +
                        QStringLiteral(" WHERE IDUnicOferta=:Id"),
                    {{QStringLiteral("Id"), id}});
            LogLocal(QDateTime(), codOferta, id, QString(), codBare, QStringLiteral("CANCEL offer"),
                     QString(), QString(), TextStatie());
        });
        return true;
    }

    const ConditieElement el = conditieElement(*this);
    const QVariant rama = intCamp(*FuqProfil, u"NrRama");
    const QVariant profil = intCamp(*FuqProfil, u"IDUnicProfil");
    const bool cuRama =
        !rama.isNull() && !FGasitRame.isEmpty() && FZRConn->TableExists_Orvell(FGasitRame, false);
    const bool cuProfil = !profil.isNull() && !FGasitProfileUnice.isEmpty() &&
                          FZRConn->TableExists_Orvell(FGasitProfileUnice, false);
    const QString obiect = obiectElement(*FuqFerAccTerm);
    inTranzactie(db, [&] {
        db.exec(QStringLiteral("UPDATE ") + FGasitFerAccTerm + set + el.Where, el.Params);
        LogLocal(QDateTime(), codOferta, id, obiect, codBare, QStringLiteral("CANCEL"), QString(), QString(),
                 TextStatie());
        const QString whereEl = QStringLiteral(" WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod");
        SqlParams p{{QStringLiteral("Id"), id},
                    {QStringLiteral("Cod"), intCamp(*FuqProfil, u"CodUnicElement")}};
        // The frame and the unique profile: the element's rows narrowed by their own number.
        const auto siRandurile = [&](const QString& tabel, const QString& conditie, const QString& nume,
                                     const QVariant& valoare) {
            SqlParams pn = p;
            pn.set(nume, valoare);
            db.exec(QStringLiteral("UPDATE ") + tabel + set + whereEl + conditie, pn);
        };
        if (cuRama)
            siRandurile(FGasitRame, QStringLiteral(" AND NrRama=:Rama"), QStringLiteral("Rama"), rama);
        if (cuProfil)
            siRandurile(FGasitProfileUnice, QStringLiteral(" AND IDUnicProfil=:Profil"),
                        QStringLiteral("Profil"), profil);
    });
    return true;
}

QString TDataModuleOrvellClient::SqlSetDefect(int AOperatie, const QString& ASQL_NOW) {
    switch (AOperatie) {
    case 0:
        return QStringLiteral(" SET Defect_user=:User, Defect_user_cancel=NULL, Defect_data=") + ASQL_NOW +
               QStringLiteral(", Defect_info=:Info, Defect_statie=:Statie");
    case 1:
        return QStringLiteral(" SET Defect_user=NULL, Defect_user_cancel=:User, Defect_data=NULL, "
                              "Defect_info=NULL, Defect_statie=NULL");
    case 2:
        return QStringLiteral(" SET Defect_user=NULL, Defect_data_ok=") + ASQL_NOW +
               QStringLiteral(", Defect_user_ok=:User");
    default:
        throw EArgumentOutOfRange(QStringLiteral("Unknown defect operation %1").arg(AOperatie));
    }
}

bool TDataModuleOrvellClient::InregistreazaDefect(int AOperatie, TTipDefect ATip, const QString& AText) {
    if (AOperatie < 0 || AOperatie > 2)
        throw EArgumentOutOfRange(QStringLiteral("Unknown defect operation %1").arg(AOperatie));
    // Without a hit there is no row to own the defect.
    if (!AreHitPentruComanda())
        return false;

    DbConnection& db = FZRConn->ucDL();
    const QString user = FZRConn->UserNameOrvell();
    const ConditieElement el = conditieElement(*this);
    const bool admin = asciiUpper(user) == QLatin1String("ADMIN");
    const bool verificaProprietar =
        !admin && (AOperatie == 0 || (AOperatie == 1 && FZRConn->swAnulareDoarDefectPropriu()) ||
                   (AOperatie == 2 && FZRConn->swCorectareDoarDefectPropriu()));
    if (verificaProprietar) {
        const DbResult r =
            db.query(QStringLiteral("SELECT Defect_user FROM ") + FGasitFerAccTerm + el.Where, el.Params);
        for (const auto& rand : r.rows) {
            const QString proprietar = rand[0].isNull() ? QString() : rand[0].toString();
            if (!proprietar.isEmpty() && !sameTextAscii(proprietar, user))
                return false;
        }
    }

    const QString set = SqlSetDefect(AOperatie, FZRConn->SQL_NOW());
    SqlParams valori{{QStringLiteral("User"), user}};
    if (AOperatie == 0) {
        valori.set(QStringLiteral("Info"), AText);
        valori.set(QStringLiteral("Statie"), FNumeStatie);
    }
    const QString actiune = AOperatie == 0   ? QStringLiteral("DEFECT")
                            : AOperatie == 1 ? QStringLiteral("NOTDEFECT")
                                             : QStringLiteral("CORRECTED");
    const auto cu = [&valori](const SqlParams& cond) {
        SqlParams p = cond;
        for (const QString& n : valori.names())
            p.set(n, *valori.find(n));
        return p;
    };

    const QString id = textCamp(*FuqProfil, u"IDUnicOferta");
    const QVariant cod = intCamp(*FuqProfil, u"CodUnicElement");
    const QVariant rama = intCamp(*FuqProfil, u"NrRama");
    const QVariant profil = intCamp(*FuqProfil, u"IDUnicProfil");
    const bool cuRama = ATip == TTipDefect::Rama && !rama.isNull() && !FGasitRame.isEmpty() &&
                        FZRConn->TableExists_Orvell(FGasitRame, false);
    const bool cuProfil = ATip == TTipDefect::Profil && !profil.isNull() && !FGasitProfileUnice.isEmpty() &&
                          FZRConn->TableExists_Orvell(FGasitProfileUnice, false);
    const QString obiect = obiectElement(*FuqFerAccTerm);
    const int codOferta = intCamp(*FuqFerAccTerm, u"CodUnicOferta").toInt();
    const QString codBare = textCamp(*FuqProfil, u"CodBare");

    inTranzactie(db, [&] {
        db.exec(QStringLiteral("UPDATE ") + FGasitFerAccTerm + set + el.Where, cu(el.Params));
        const QString whereEl = QStringLiteral(" WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod");
        if (cuRama)
            db.exec(QStringLiteral("UPDATE ") + FGasitRame + set + whereEl +
                        QStringLiteral(" AND NrRama=:Rama"),
                    cu({{QStringLiteral("Id"), id},
                        {QStringLiteral("Cod"), cod},
                        {QStringLiteral("Rama"), rama}}));
        if (cuProfil)
            db.exec(QStringLiteral("UPDATE ") + FGasitProfileUnice + set + whereEl +
                        QStringLiteral(" AND IDUnicProfil=:Profil"),
                    cu({{QStringLiteral("Id"), id},
                        {QStringLiteral("Cod"), cod},
                        {QStringLiteral("Profil"), profil}}));
        LogLocal(QDateTime(), codOferta, id, obiect, codBare, actiune, AText, QString(), TextStatie());
    });
    return true;
}

} // namespace zr
