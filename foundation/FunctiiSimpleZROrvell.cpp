#include "foundation/FunctiiSimpleZROrvell.h"

#include "platform/DateTimeConv.h"
#include "platform/RegionalSettings.h"
#include "platform/dataset/ClientDataSet.h"

namespace zr {

namespace {

// Text columns whose declared size limits what the database keeps; memos have no limit.
bool hasDeclaredSize(const Field& f) {
    const FieldType t = f.DataType();
    return (t == FieldType::String || t == FieldType::WideString || t == FieldType::FixedChar) &&
           f.Size() > 0;
}

QString historyStamp(const Field& f) {
    // A row that never had its date written stamps day 0, as the stored form reads it.
    QDateTime when = f.IsNull() ? dayCountToDateTime(0) : f.AsDateTime();
    if (!when.isValid())
        when = dayCountToDateTime(0);
    const QChar sep = RegionalSettings::current().timeSeparator;
    const QTime t = when.time();
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); };
    return when.date().toString(QStringLiteral("yyyy.MM.dd")) + u' ' + two(t.hour()) + sep + two(t.minute()) +
           sep + two(t.second());
}

} // namespace

QString TaieIstoricLaDimensiune(const QString& AText, int ASize) {
    if (ASize < 0 || AText.size() <= ASize)
        return AText;
    const QString dots = QStringLiteral("...");
    if (ASize <= dots.size())
        return dots.left(ASize);
    qsizetype start = AText.size() - (ASize - dots.size());
    // Starting on the low half of a pair would leave half a character; drop the whole pair.
    if (start > 0 && AText.at(start).isLowSurrogate() && AText.at(start - 1).isHighSurrogate())
        ++start;
    return dots + AText.mid(start);
}

QString ActualizeazaLocatiiTrecute(const ClientDataSet& ADataSet) {
    const Field& trecute = *ADataSet.FieldByName(u"LocatiiTrecute");
    const Field& locatie = *ADataSet.FieldByName(u"Locatie");
    const Field& data = *ADataSet.FieldByName(u"DataLocatie");
    const Field& user = *ADataSet.FieldByName(u"Locatie_user");

    QString result = trecute.AsString();
    const QString loc = locatie.AsString();
    if (loc.isEmpty())
        return result;
    if (!result.isEmpty())
        result += QStringLiteral("\r\n");
    result += historyStamp(data) + u' ' + loc + QStringLiteral(" (") + user.AsString() + u')';
    if (hasDeclaredSize(trecute))
        result = TaieIstoricLaDimensiune(result, trecute.Size());
    return result;
}

} // namespace zr
