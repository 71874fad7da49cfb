#pragma once

// The delivery dispositions over the schema tool's demo factory on a live server: orders of 2025
// and 2026, logins that check their passwords, and dispositions 101 and 102 of "livrare"; order 3
// of 2026 is not yet delivered and in no disposition.
#include "foundation/VerificaLoginZR.h"
#include "tracking/tests/db/LiveCore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace zr::test {

// The workbook's rows as texts, read back by Debian's openpyxl.
inline QList<QStringList> randuriXlsx(const QByteArray& AXlsx) {
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("d.xlsx"));
    QFile out(f);
    if (!out.open(QIODevice::WriteOnly) || out.write(AXlsx) != AXlsx.size())
        return {};
    out.close();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import json,sys,openpyxl\n"
                            "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                            "print(json.dumps([['' if v is None else str(v) for v in r] for r in "
                            "ws.iter_rows(values_only=True)]))"),
             f});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return {};
    }
    QList<QStringList> r;
    for (const QJsonValue& rand : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList s;
        for (const QJsonValue& v : rand.toArray())
            s.append(v.toString());
        r.append(s);
    }
    return r;
}

class DispLivLive : public CoreSchemaLive {
protected:
    static inline const QString kCheie = QStringLiteral("ABCDEFGHIJKLMNOPQRS");
    static inline const QString kMarcaj = QStringLiteral("MARCAJ01");
    static inline const QString kComanda = QStringLiteral("20260310-00003");
    static inline const QString kCodIntern = QStringLiteral("CI-26-00003");

    // The orders' database.
    QString M() const { return pg() ? QStringLiteral("tavermo.") : baza + u'.'; }

    void creeazaFabricaDispozitii(const QString& APrefix) {
        creeazaBazele(APrefix, {2025, 2026});
        ASSERT_FALSE(HasFatalFailure());
        SeteazaCheieLoginZR(kCheie, kMarcaj);
        creator->fillDemoSmall(schema::LoginKey{kCheie, kMarcaj});
        schema::DemoOptions o;
        o.today = kAcum.date();
        creator->fillDemoOrders(o);
        for (int n : {101, 102})
            db().exec(
                QStringLiteral("INSERT INTO ") + P() +
                    QStringLiteral("DispLivrare (Numar, CreatIn, CreatDe) VALUES (:n, 20260301, 'livrare')"),
                {{QStringLiteral("n"), n}});
    }

    QVariant scalar(const QString& sql, const SqlParams& p = {{QStringLiteral("i"), kComanda}}) {
        return db().scalar(sql, p);
    }
    // The distinct disposition numbers of the order's elements of one kind, "" for NULL.
    QString dispozitii(const char* tabel) {
        const DbResult r = db().query(QStringLiteral("SELECT DISTINCT NrDispLivrare FROM ") + T(tabel) +
                                          QStringLiteral(" WHERE IDUnicOferta=:i"),
                                      {{QStringLiteral("i"), kComanda}});
        QStringList s;
        for (const auto& rand : r.rows)
            s.append(rand[0].isNull() ? QString() : rand[0].toString());
        s.sort();
        return s.join(u'|');
    }
};

} // namespace zr::test
