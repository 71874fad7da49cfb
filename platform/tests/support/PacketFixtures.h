#pragma once

// The real data packets kept beside the project (../shared/fixtures/packets).
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace zr::testing {

inline QString packetFixturesDir() {
    QString root = qEnvironmentVariable("ZR_FIXTURES_DIR");
    if (root.isEmpty()) {
        // Outside CTest: the fixtures lie beside the project's root.
        const QString source = qEnvironmentVariable("ZR_TEST_SOURCE_DIR");
        const QString projectRoot = source.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                                                           QStringLiteral("/../../..")
                                                     : source;
        root = projectRoot + QStringLiteral("/../shared/fixtures");
    }
    return root + QStringLiteral("/packets/");
}

inline QByteArray packetFixture(const char* name) {
    QFile file(packetFixturesDir() + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open fixture " << file.fileName().toStdString();
        return {};
    }
    return file.readAll();
}

} // namespace zr::testing

#include "platform/NumberText.h"

#include <QDateTime>
#include <QVariant>

#include <vector>

namespace zr::testing {

// A date-time of the XML packet form: yyyymmdd, optionally followed by Thh:mm:ssmmm.
inline QDateTime xmlPacketDateTime(const QString& text) {
    const QDate date(textToInt(text.mid(0, 4)), textToInt(text.mid(4, 2)), textToInt(text.mid(6, 2)));
    if (text.size() == 8)
        return QDateTime(date, QTime(0, 0));
    EXPECT_EQ(text.size(), 20) << text.toStdString();
    return QDateTime(date, QTime(textToInt(text.mid(9, 2)), textToInt(text.mid(12, 2)),
                                 textToInt(text.mid(15, 2)), textToInt(text.mid(17, 3))));
}

// data-customer.cds and customer-xmlpacket.xml hold the same table, apart from these
// values, which the binary file's owner changed after the XML was saved.
struct CustomerDifference {
    const char* custNo; // nullptr: any row
    const char* field;  // upper-case, as the XML names it
    const char* xml;    // the XML attribute's text; nullptr: no attribute (null)
    QVariant binary;
};

inline const std::vector<CustomerDifference>& customerDifferences() {
    static const std::vector<CustomerDifference> differences = {
        {nullptr, "COUNTRY", "America", QStringLiteral("US")},
        {"1231", "ADDR2", nullptr, QString()},
        {"1984", "LASTINVOICEDATE", "19950201", QDateTime(QDate(1994, 11, 6), QTime(16, 35, 42))},
    };
    return differences;
}

// The difference that explains a cell, or nullptr.
inline const CustomerDifference* customerDifference(const QString& custNo, const QString& field,
                                                    const QString* xmlText) {
    for (const CustomerDifference& d : customerDifferences())
        if ((!d.custNo || custNo == QLatin1String(d.custNo)) && field == QLatin1String(d.field) &&
            (d.xml ? xmlText && *xmlText == QLatin1String(d.xml) : !xmlText))
            return &d;
    return nullptr;
}

} // namespace zr::testing
