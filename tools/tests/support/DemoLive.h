#pragma once

// What the live tests on the schema tool's databases share: the programs' connection written to
// a registry, the small demo factory, and the test's databases dropped afterwards.
#include "foundation/tests/support/Conexiune.h"
#include "platform/db/DbConnection.h"
#include "tools/schema/SchemaCreator.h"
#include "tools/schema/SchemaDdl.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

namespace zr::test {

// The small demo factory in server.database: the years' databases, its stations and operators,
// and orders dated up to `azi`.
inline std::unique_ptr<schema::SchemaCreator> creeazaFabricaDemo(const ConnectionSettings& server, QDate azi,
                                                                 const QList<int>& ani = {2025, 2026}) {
    auto creator = std::make_unique<schema::SchemaCreator>(server);
    creator->create(ani);
    creator->fillDemoSmall(schema::LoginKey{});
    schema::DemoOptions o;
    o.today = azi;
    o.years = ani;
    creator->fillDemoOrders(o);
    return creator;
}

// Drops the test's database and, on MariaDB, its product database beside it.
inline void stergeBazele(const ConnectionSettings& admin, const QString& baza) {
    DbConnection c(admin);
    c.open();
    if (admin.serverType == ServerType::PostgreSQL) {
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + pgQuotedIdentifier(baza) +
               QStringLiteral(" WITH (FORCE)"));
    } else {
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + baza);
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + baza + schema::kProductDatabaseSuffix);
    }
}

} // namespace zr::test
