// The method table both sides read, and the wire form of calls and answers.
#include "mobileserver/api/MetodePendar.h"

#include "platform/Exceptions.h"

#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>

namespace zr {
namespace {

// Guards what construieste keeps by hand: the number of each entry against its place in the list,
// and the two scanning fields, which must be set together.
TEST(MetodePendar, TwentyEightMethodsInDeclarationOrderWithUniqueNames) {
    const QList<TMetodaPendar>& m = MetodePendar();
    ASSERT_EQ(m.size(), 28);
    QSet<QString> nume;
    for (int i = 0; i < m.size(); ++i) {
        EXPECT_EQ(m[i].Numar, i + 1);
        nume.insert(m[i].Nume);
        // Compares addresses, so the lookup must return the table's own entry; a repeated name
        // would find the earlier entry and fail.
        EXPECT_EQ(MetodaPendar(m[i].Nume), &m[i]);
        // The scanning methods 5 to 22 need an operator and a configuration option.
        const bool scanare = m[i].Numar >= 5 && m[i].Numar <= 22;
        EXPECT_EQ(m[i].CereOperator, scanare) << m[i].Nume.toStdString();
        EXPECT_EQ(!m[i].Optiuni.isEmpty(), scanare) << m[i].Nume.toStdString();
    }
    EXPECT_EQ(nume.size(), 28);
    EXPECT_EQ(MetodaPendar(u"livrare_prelucreazacodbare"), nullptr); // names are exact
    EXPECT_EQ(kPrefixUtilizatorPendar.size(), 14);
}

// The expected lists are written out here instead of being read from the table. The round-trip
// test takes its types from the table on both sides, so it would not notice a reordered parameter;
// this one does.
TEST(MetodePendar, ParametersInOrdinalOrder) {
    using T = TTipParamPendar;
    struct Caz {
        const char* metoda;
        QList<T> intrari;
        QList<T> iesiri;
    };
    // The result is the last output: Livrare_SetGrupaDispLivrare ends in two Booleans, first the
    // out parameter and then the result.
    const Caz cazuri[] = {
        {"KeppAlive", {}, {}},
        {"LoginZROrvell", {T::String}, {T::Boolean}},
        {"LogOffZROrvell", {}, {T::DateTime}},
        {"InregProdFinit_PrelucreazaCodBare", {T::String}, {T::String, T::Integer, T::DateTime}},
        {"Livrare_PrelucreazaCodBare",
         {T::String},
         {T::String, T::String, T::Integer, T::Boolean, T::DateTime}},
        {"Livrare_SetNrDispLivrare", {T::Integer}, {T::String, T::String, T::Boolean}},
        {"Livrare_SetGrupaDispLivrare", {T::Integer}, {T::String, T::String, T::Boolean, T::Boolean}},
        {"PachetMobile_PrelucreazaCodBare2",
         {T::String},
         {T::Integer, T::String, T::String, T::String, T::Integer, T::DateTime}},
        {"LocatiiComanda_PrelucreazaCodIntern", {T::String}, {T::String, T::String, T::String, T::Boolean}},
        {"CodUnicitatePendar", {}, {T::Integer}},
        {"SetConfigPendar", {T::String}, {}},
    };
    for (const Caz& c : cazuri) {
        const TMetodaPendar* m = MetodaPendar(QString::fromLatin1(c.metoda));
        // Stops before the pointer is used when a name is not in the table.
        ASSERT_NE(m, nullptr) << c.metoda;
        EXPECT_EQ(m->TipuriIntrari(), c.intrari) << c.metoda;
        EXPECT_EQ(m->TipuriIesiri(), c.iesiri) << c.metoda;
    }
}

// A sample value that depends on its place, so that two neighbours of the same type differ and a
// swap would show.
QVariant exemplu(TTipParamPendar t, int i) {
    switch (t) {
    case TTipParamPendar::String:
        // Quotes, a line break and letters outside ASCII must survive JSON escaping and UTF-8.
        return QStringLiteral("Locație \"R%1\"\r\n✓").arg(i);
    case TTipParamPendar::Integer:
        // Both ends of the 32-bit range. The lowest is written as a subtraction because 2147483648
        // does not fit an int literal.
        return i % 2 ? -2147483647 - 1 : 2147483647;
    case TTipParamPendar::Boolean:
        return i % 2 == 0;
    case TTipParamPendar::DateTime:
        // The milliseconds carry the place, so the test also fails if the wire form drops them.
        return QDateTime(QDate(2026, 3, 10), QTime(10, 0, 1, 250 + i));
    }
    return {};
}

TEST(MetodePendar, EveryMethodRoundTripsItsInputsAndOutputs) {
    for (const TMetodaPendar& m : MetodePendar()) {
        QVariantList in, out;
        for (int i = 0; i < m.NumarIntrari(); ++i)
            in.append(exemplu(m.TipuriIntrari()[i], i));
        for (int i = 0; i < m.NumarIesiri(); ++i)
            out.append(exemplu(m.TipuriIesiri()[i], i));
        // Shared by both reads below: the reader empties the list before filling it, so the inputs
        // do not mix with the outputs.
        QVariantList citite;
        QString eroare;
        ASSERT_TRUE(IntrariPendarDinJson(m, CererePendarInJson(m, in), citite, eroare))
            << eroare.toStdString();
        EXPECT_EQ(citite, in) << m.Nume.toStdString();
        ASSERT_TRUE(IesiriPendarDinJson(m, RaspunsPendarInJson(m, out), citite, eroare))
            << eroare.toStdString();
        EXPECT_EQ(citite, out) << m.Nume.toStdString();
    }
}

// The wire carries local time; a time that comes with a zone keeps its instant and reads as
// local time, so writing it back and reading it again gives the same value.
TEST(MetodePendar, ZonedTimesReadAsTheSameInstantInLocalTime) {
    // Chosen because its only output is a DateTime, so each answer holds just one value.
    const TMetodaPendar& m = *MetodaPendar(u"LogOffZROrvell");
    for (const char* corp : {R"({"result":["2026-03-10T00-8"]})", R"({"result":["2026-03-10T08:30:00Z"]})",
                             R"({"result":["2026-03-10T08:30:00.250+02:00"]})"}) {
        QVariantList v, w;
        QString eroare;
        ASSERT_TRUE(IesiriPendarDinJson(m, QByteArray(corp), v, eroare)) << corp << eroare.toStdString();
        const QDateTime d = v.value(0).toDateTime();
        // Needed beside the next check, since comparing two QDateTime values compares instants and
        // would accept one still in its own zone.
        EXPECT_EQ(d.timeSpec(), Qt::LocalTime) << corp;
        // Cut at the quotes, the answer gives "{", "result", ":[" and then the time, so field 3 is
        // the text to parse for the expected instant.
        EXPECT_EQ(d, QDateTime::fromString(QString::fromUtf8(corp).section(u'"', 3, 3), Qt::ISODateWithMs))
            << corp;
        ASSERT_TRUE(IesiriPendarDinJson(m, RaspunsPendarInJson(m, v), w, eroare)) << corp;
        EXPECT_EQ(w, v) << corp;
    }
}

TEST(MetodePendar, MalformedBodiesAreRefusedWithAReason) {
    const TMetodaPendar& set = *MetodaPendar(u"Livrare_SetNrDispLivrare");
    // The method takes one Integer. In turn: an object, broken JSON, a number as text, a fraction,
    // one above the highest 32-bit value, two values, none, a Boolean, and a bare string in place
    // of an array.
    const char* rele[] = {"{}", "[", "[\"12\"]", "[1.5]", "[2147483648]", "[1,2]", "[]", "[true]", "\"x\""};
    for (const char* corp : rele) {
        QVariantList v;
        QString eroare;
        EXPECT_FALSE(IntrariPendarDinJson(set, QByteArray(corp), v, eroare)) << corp;
        EXPECT_FALSE(eroare.isEmpty());
        EXPECT_TRUE(v.isEmpty());
    }
    // A method without inputs may be called with an empty body.
    QVariantList v;
    QString eroare;
    EXPECT_TRUE(IntrariPendarDinJson(*MetodaPendar(u"KeppAlive"), QByteArray(), v, eroare));
    // The writing side raises instead of returning false, with different exceptions for a wrong
    // type and a wrong count.
    EXPECT_THROW(CererePendarInJson(set, {QStringLiteral("12")}), EConvertError);
    EXPECT_THROW(CererePendarInJson(set, {}), EArgumentOutOfRange);
}

TEST(MetodePendar, ErrorAnswersCarryTheirText) {
    QVariantList v;
    QString eroare;
    // KeppAlive has no outputs to misread, so the refusal comes from the error key alone.
    EXPECT_FALSE(IesiriPendarDinJson(*MetodaPendar(u"KeppAlive"), EroarePendarInJson(QStringLiteral("Eșec")),
                                     v, eroare));
    EXPECT_EQ(eroare, QStringLiteral("Eșec"));
}

TEST(MetodePendar, ServerErrorsNeverReadAsTransportFailures) {
    struct Caz {
        const char* text;
        bool transport;
    };
    // The first three each hold one of the transport phrases inside a longer text; "Connection
    // Failed" differs from one only in its capitals and must not match.
    const Caz cazuri[] = {{"Lock wait Timeout exceeded", true},
                          {"SSL connection failed", true},
                          {"failed to connect to host", true},
                          {"Connection Failed", false},
                          {"Cod bare negăsit!", false}};
    for (const Caz& c : cazuri) {
        const QString t = QLatin1String(c.text);
        EXPECT_EQ(EsteEsecDeTransport(t), c.transport) << c.text;
        // Whatever the text was, the server wording must never match and the transport wording
        // must always match.
        EXPECT_FALSE(EsteEsecDeTransport(TextEroareServer(t))) << c.text;
        EXPECT_TRUE(EsteEsecDeTransport(TextEsecTransport(t))) << c.text;
    }
    // A text without any of the phrases passes through unchanged.
    EXPECT_EQ(TextEroareServer(QStringLiteral("Cod bare negăsit!")), QStringLiteral("Cod bare negăsit!"));
}

} // namespace
} // namespace zr
