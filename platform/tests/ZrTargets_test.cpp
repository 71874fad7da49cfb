// The shared build rules pick a library's sources by their place inside its folder. A checkout
// whose own path holds "/tests/", "/fuzz/", "/widgets/" or pattern characters must build the
// same targets as any other.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Missing parent folders are made first, because opening a QFile does not create them. A failed
// ASSERT_TRUE leaves this helper but not the test that called it.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(ZrTargets, SourcesArePickedInsideTheFolderWhateverTheCheckoutPath) {
    const QString rules =
        qEnvironmentVariable("ZR_TEST_SOURCE_DIR") + QStringLiteral("/cmake/ZrTargets.cmake");
    ASSERT_TRUE(QFile::exists(rules)) << qPrintable(rules);
    QTemporaryDir tmp;
    // The second path holds the folder names the rules look for, plus '+' and parentheses, which
    // mean something in a regular expression.
    for (const char* checkout : {"plain", "work/tests/fuzz/bench/testing/widgets/c++ (copy)"}) {
        const QString root = tmp.filePath(QLatin1String(checkout));
        // Declaring Qt6::Widgets as an empty imported target lets the probe project configure
        // without finding a Qt installation.
        writeFile(root + QStringLiteral("/CMakeLists.txt"),
                  "cmake_minimum_required(VERSION 3.20)\nproject(probe CXX)\nadd_library(Qt6::Widgets "
                  "INTERFACE IMPORTED)\n"
                  "include(\"" +
                      rules.toUtf8() + "\")\nadd_subdirectory(lib)\n");
        // The two markers, CORE= and WIDGETS=, are what names() searches for in the output.
        writeFile(root + QStringLiteral("/lib/CMakeLists.txt"),
                  "zr_library(NAME probe)\n"
                  "get_target_property(s probe SOURCES)\nmessage(STATUS \"CORE=${s}\")\n"
                  "get_target_property(w probe_widgets SOURCES)\nmessage(STATUS \"WIDGETS=${w}\")\n");
        // lib/own has its own CMakeLists.txt, so o.cpp must not go to the parent library. That
        // file's text is not valid CMake either: entering the folder would fail the configure
        // step.
        for (const char* file :
             {"lib/a.cpp", "lib/a.h", "lib/sub/b.cpp", "lib/widgets/w.cpp", "lib/tests/a_test.cpp",
              "lib/fuzz/a_fuzz.cpp", "lib/bench/a_bench.cpp", "lib/own/CMakeLists.txt", "lib/own/o.cpp"})
            writeFile(root + u'/' + QLatin1String(file), "int x;\n");
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral("cmake"),
                    {QStringLiteral("-S"), root, QStringLiteral("-B"), root + QStringLiteral("/build")});
        // False after two minutes or if cmake could not be started.
        ASSERT_TRUE(cmake.waitForFinished(120000));
        const QString out = QString::fromUtf8(cmake.readAll());
        ASSERT_EQ(cmake.exitCode(), 0) << qPrintable(out);
        // Takes the rest of the marker's line, splits it at semicolons, makes the paths relative
        // to lib and sorts them, so the comparison does not depend on listing order. A missing
        // marker gives an empty list.
        auto names = [&](const char* what) {
            const QRegularExpressionMatch m =
                QRegularExpression(QLatin1String(what) + QStringLiteral("=([^\\n]*)")).match(out);
            QStringList list;
            for (const QString& p : m.captured(1).split(u';', Qt::SkipEmptyParts))
                list.append(QDir(root + QStringLiteral("/lib")).relativeFilePath(p));
            list.sort();
            return list;
        };
        EXPECT_EQ(names("CORE"), (QStringList{"a.cpp", "a.h", "sub/b.cpp"})) << checkout;
        EXPECT_EQ(names("WIDGETS"), QStringList{"widgets/w.cpp"}) << checkout;
    }
}

} // namespace
