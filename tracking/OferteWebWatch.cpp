/*
 * Builds the SQL statements of the orders page and runs none of them; the caller executes each one
 * with its Params. SqlOferteWeb selects a page of orders in which the station columns hold only a
 * placeholder, and SqlFinaleWeb supplies the real counts, to be matched by IDUnicOferta.
 * SqlLuniOferteWeb lists the months the page can offer. User values travel as parameters, while
 * table names, station codes and the compulsory filter are written into the text, so they must be
 * valid SQL when they arrive. No state is kept between calls.
 */
#include "tracking/OferteWebWatch.h"

#include "foundation/TextIntrare.h"

#include <QSet>

namespace zr {

namespace {
// Placeholder for a station nobody has counted yet. It cannot be 0, because 0 means that no
// element is left to read there.
constexpr int kFaraElemente = 1000000;

// Year 2024 and month 3 give "202403". The zero padding keeps the text six characters wide, which
// both the id prefix and the day arithmetic below rely on.
QString luna6(int AAn, int ALuna) {
    return QStringLiteral("%1%2").arg(AAn, 4, 10, QLatin1Char('0')).arg(ALuna, 2, 10, QLatin1Char('0'));
}
} // namespace

// Built once, on the first call, and handed out by reference. The spelling here is also the one
// written into the statements.
const QStringList& CampuriOferteWeb() {
    static const QStringList campuri{QStringLiteral("AprobatTehnic"),
                                     QStringLiteral("AreFormeNereg"),
                                     QStringLiteral("CodIntern"),
                                     QStringLiteral("CodIntern2"),
                                     QStringLiteral("CodPostalLivrare"),
                                     QStringLiteral("CodPunctOfertare"),
                                     QStringLiteral("CodUnicOferta"),
                                     QStringLiteral("CoduriCicluProd"),
                                     QStringLiteral("CoduriUniceComanda"),
                                     QStringLiteral("ComandaFerma"),
                                     QStringLiteral("CreatDe"),
                                     QStringLiteral("Culoare"),
                                     QStringLiteral("DataAprobatTehnic"),
                                     QStringLiteral("DataCreare"),
                                     QStringLiteral("DataInregistrare"),
                                     QStringLiteral("DataLivrare"),
                                     QStringLiteral("DataModificare"),
                                     QStringLiteral("DataMontaj"),
                                     QStringLiteral("Dealer"),
                                     QStringLiteral("DZ_Cod"),
                                     QStringLiteral("NrFisiereCNC"),
                                     QStringLiteral("NrOferta"),
                                     QStringLiteral("Nume"),
                                     QStringLiteral("NumeFisier"),
                                     QStringLiteral("Obs"),
                                     QStringLiteral("OrasLivrare"),
                                     QStringLiteral("SerieProfile"),
                                     QStringLiteral("StradaLivrare"),
                                     QStringLiteral("TaraLivrare"),
                                     QStringLiteral("TotalRame"),
                                     QStringLiteral("TotalSuprafata"),
                                     QStringLiteral("TrecutInProductie"),
                                     QStringLiteral("TrimisDe")};
    return campuri;
}

// The stored list decides the order and this module the spelling: "obs", "Pret", "OBS", "Nume"
// comes back as "Obs", "Nume". Returning the offered text and not the stored one keeps foreign
// text out of the SQL.
QStringList CampuriOferteWebPermise(const QStringList& AListaCampuri) {
    QStringList rez;
    QSet<QString> vazute;
    for (const QString& c : AListaCampuri) {
        for (const QString& permis : CampuriOferteWeb())
            if (c.compare(permis, Qt::CaseInsensitive) == 0) {
                if (!vazute.contains(permis)) {
                    vazute.insert(permis);
                    rez.append(permis);
                }
                break;
            }
    }
    return rez;
}

// Code "7" gives "Final7" for windows and "FinalAcc7" for accessories.
QString CampFinal(bool AAccesorii, const QString& ACod) {
    return (AAccesorii ? QStringLiteral("FinalAcc") : QStringLiteral("Final")) + ACod;
}

// Campuri and the select list are filled in the same order, so position i of one describes
// position i of the other.
TInstructiuneWeb SqlOferteWeb(const TFiltruOferteWeb& F) {
    TInstructiuneWeb r;
    QStringList lista;
    for (const QString& c : F.PosturiFer)
        r.Campuri.append(CampFinal(false, c));
    for (const QString& c : F.PosturiAcc)
        r.Campuri.append(CampFinal(true, c));
    // Campuri holds nothing but station columns at this point, so the placeholder goes to exactly
    // those.
    for (const QString& c : r.Campuri)
        lista.append(QStringLiteral("%1 AS %2").arg(kFaraElemente).arg(c));
    // CodUnicOferta is added unconditionally below; taking it here too would select it twice.
    for (const QString& c : CampuriOferteWebPermise(F.ListaCampuri))
        if (c.compare(u"CodUnicOferta", Qt::CaseInsensitive) != 0)
            r.Campuri.append(c);
    r.Campuri << QStringLiteral("TotalFerestreUsi") << QStringLiteral("CodUnicOferta")
              << QStringLiteral("IDUnicOferta");
    // Skips the station columns, which are already in the list as constants and do not exist in
    // the table. With two window stations and one accessory station, the real columns start at
    // index 3.
    for (qsizetype i = F.PosturiFer.size() + F.PosturiAcc.size(); i < r.Campuri.size(); ++i)
        lista.append(QStringLiteral("A.") + r.Campuri.at(i));

    QStringList cond;
    // Any other month adds no condition, so the whole yearly table is taken.
    if (F.Luna >= 1 && F.Luna <= 12) {
        // Databases before version 7 keep the month (yyyymm), later ones the day (yyyymmdd).
        const int luna = luna6(F.An, F.Luna).toInt();
        // For March 2024 this matches 202403 or 20240301 to 20240331. Day 31 serves every month
        // because the values are compared as plain integers, and six-digit months never fall into
        // the eight-digit range.
        cond.append(QStringLiteral("(A.CreatIn=:LunaCreat OR (A.CreatIn>=:ZiStart AND A.CreatIn<=:ZiEnd))"));
        r.Params.set(QStringLiteral("LunaCreat"), luna);
        r.Params.set(QStringLiteral("ZiStart"), luna * 100 + 1);
        r.Params.set(QStringLiteral("ZiEnd"), luna * 100 + 31);
    }
    if (F.DoarProprii) {
        // The same parameter is named twice but set once. The compulsory filter gets its own
        // parentheses so that an OR inside it cannot loosen the other conditions.
        cond.append(QStringLiteral("(A.CreatDe=:UserZR OR A.InregistratDe=:UserZR)"));
        r.Params.set(QStringLiteral("UserZR"), F.UserName);
        if (!F.FiltruObligOferte.trimmed().isEmpty())
            cond.append(u'(' + F.FiltruObligOferte + u')');
    }
    if (!F.Dealer.isEmpty()) {
        cond.append(QStringLiteral("A.Dealer=:Dealer"));
        r.Params.set(QStringLiteral("Dealer"), F.Dealer);
    }
    // Both sides are lowered, so case does not matter. The outer percent signs are added after
    // EscapeLike and therefore stay wildcards, matching the text anywhere in the name.
    if (!F.FiltruNumeFisier.isEmpty()) {
        cond.append(QStringLiteral("(LOWER(A.NumeFisier) LIKE :FiltruNumeFisier") + kLikeEscape + u')');
        r.Params.set(QStringLiteral("FiltruNumeFisier"),
                     u'%' + EscapeLike(F.FiltruNumeFisier.toLower()) + u'%');
    }

    // A limit of 0 or less becomes one row. SQL Server takes it right after SELECT, the others at
    // the very end of the statement.
    const int n = std::max(1, F.NrMaxLinii);
    r.SQL.append(F.Tip == ServerType::SQLServer ? QStringLiteral("SELECT TOP (%1)").arg(n)
                                                : QStringLiteral("SELECT"));
    r.SQL.append(lista.join(QStringLiteral(", ")));
    r.SQL.append(QStringLiteral("FROM ") + F.TabelOferte + QStringLiteral(" AS A"));
    if (!cond.isEmpty())
        r.SQL.append(QStringLiteral("WHERE ") + cond.join(QStringLiteral(" and ")));
    // Without an order the server may keep any rows under the limit.
    r.SQL.append(QStringLiteral("ORDER BY A.IDUnicOferta DESC"));
    if (F.Tip != ServerType::SQLServer)
        r.SQL.append(QStringLiteral("LIMIT %1").arg(n));
    return r;
}

// The month comes from the id text, so the table is not filtered by its creation field. "202403"
// sorts correctly as text.
TInstructiuneWeb SqlLuniOferteWeb(const QString& ATabelOferte) {
    TInstructiuneWeb r;
    r.SQL << QStringLiteral("SELECT DISTINCT LEFT(IDUnicOferta, 6) AS Luna FROM ") + ATabelOferte
          << QStringLiteral("ORDER BY Luna");
    return r;
}

// Each sum counts the rows whose station field is exactly 'NO'; any other value, NULL included,
// adds 0. An order without rows in ATabel is missing from the result, so the caller must expect
// gaps.
TInstructiuneWeb SqlFinaleWeb(const QString& ATabel, const QStringList& APosturi, const QStringList& AIduri,
                              int AAn, int ALuna) {
    TInstructiuneWeb r;
    QString sel = QStringLiteral("SELECT IDUnicOferta");
    for (const QString& p : APosturi)
        sel += QStringLiteral(", SUM(CASE WHEN Post%1='NO' THEN 1 ELSE 0 END) AS N%1").arg(p);
    QString where;
    if (ALuna >= 1 && ALuna <= 12) {
        // The month's range of the order-id index: cheaper than a list of the page's orders.
        where = QStringLiteral("WHERE IDUnicOferta LIKE :LunaId");
        r.Params.set(QStringLiteral("LunaId"), luna6(AAn, ALuna) + u'%');
    } else {
        QStringList ids;
        // One parameter per order, named Id0, Id1 and so on. This branch needs at least one id,
        // since an empty IN list is not valid standard SQL.
        for (qsizetype i = 0; i < AIduri.size(); ++i) {
            const QString nume = QStringLiteral("Id%1").arg(i);
            ids.append(u':' + nume);
            r.Params.set(nume, AIduri.at(i));
        }
        where = QStringLiteral("WHERE IDUnicOferta IN (") + ids.join(QStringLiteral(", ")) + u')';
    }
    r.SQL << sel << QStringLiteral("FROM ") + ATabel << where << QStringLiteral("GROUP BY IDUnicOferta");
    return r;
}

} // namespace zr
