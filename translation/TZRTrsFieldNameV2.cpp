/*
 * Turns database field names into captions and finds the field name behind a shown caption. A
 * lookup goes first to the row cache, filled on first request or by AddFieldName, and only then to
 * the generated member texts. Rows hold copies, so changing a member text does not reach a caption
 * already asked for until ClearCache runs. The name index is static and shared, while texts and
 * cache belong to each object.
 */
#include "translation/TZRTrsFieldNameV2.h"

#include "platform/AsciiText.h"
#include "platform/dataset/ClientDataSet.h"

namespace zr {

namespace {

// Upper-case field name -> index into kFields, built once.
const QHash<QString, std::size_t>& captionIndex() {
    static const QHash<QString, std::size_t> index = [] {
        QHash<QString, std::size_t> h;
        for (std::size_t i = 0; i < TZRTrsFieldNameV2::kFieldCount; ++i) {
            const QStringView name(TZRTrsFieldNameV2::kFields[i].name);
            // "rsNC_Abc" is stored as "ABC", so lookups must pass their name through asciiUpper
            // too.
            h.insert(asciiUpper(name.mid(5)), i); // without "rsNC_"
        }
        return h;
    }();
    return index;
}

} // namespace

TZRTrsFieldNameV2::TZRTrsFieldNameV2() {
    InitStrings();
}

void TZRTrsFieldNameV2::InitStrings() {
    for (std::size_t i = 0; i < kFieldCount; ++i)
        this->*(kFields[i].member) = QString::fromUtf16(kFields[i].romanian);
}

// m_byName holds positions in m_cache, so both must be emptied together.
void TZRTrsFieldNameV2::ClearCache() {
    m_cache.clear();
    m_byName.clear();
}

QString* TZRTrsFieldNameV2::CaptionField(QStringView fieldName) {
    const auto& index = captionIndex();
    const auto it = index.constFind(asciiUpper(fieldName));
    return it == index.cend() ? nullptr : &(this->*(kFields[*it].member));
}

const QString* TZRTrsFieldNameV2::CaptionField(QStringView fieldName) const {
    return const_cast<TZRTrsFieldNameV2*>(this)->CaptionField(fieldName);
}

QString TZRTrsFieldNameV2::TranslateFieldName(const QString& AFieldName) {
    // The whole name is the key: cutting it (as a fixed-width cache column would) makes two long
    // names that share a prefix show each other's caption.
    const QString key = asciiUpper(AFieldName);
    if (const auto it = m_byName.constFind(key); it != m_byName.cend())
        return m_cache[*it].displayText;
    const QString* field = CaptionField(AFieldName);
    // An unknown name is cached as well, in the spelling of the first request: after "Abc", asking
    // for "ABC" still gives "Abc".
    const QString caption = field ? *field : AFieldName;
    // The size before push_back is the position the new row will get.
    m_byName.insert(key, m_cache.size());
    m_cache.push_back({key, caption});
    return caption;
}

QString TZRTrsFieldNameV2::FieldName(const QString& ATranslatedFieldName) const {
    // When several fields share a caption, the row cached first answers.
    for (const CacheRow& row : m_cache)
        if (row.displayText == ATranslatedFieldName)
            return row.fieldName;
    return ATranslatedFieldName;
}

void TZRTrsFieldNameV2::AddFieldName(const QString& AFieldName, const QString& ADisplayText) {
    const QString key = asciiUpper(AFieldName);
    if (const auto it = m_byName.constFind(key); it != m_byName.cend()) {
        m_cache[*it].displayText = ADisplayText;
        return;
    }
    m_byName.insert(key, m_cache.size());
    m_cache.push_back({key, ADisplayText});
}

void TZRTrsFieldNameV2::TranslateDataSetFields(const std::vector<QString>& fieldNames,
                                               const std::function<void(int, const QString&)>& setLabel) {
    for (std::size_t i = 0; i < fieldNames.size(); ++i)
        setLabel(static_cast<int>(i), TranslateFieldName(fieldNames[i]));
}

void TZRTrsFieldNameV2::TranslateDataSetFields(ClientDataSet& ADataSet) {
    for (int i = 0; i < ADataSet.FieldCount(); ++i) {
        Field* field = ADataSet.Fields(i);
        field->SetDisplayLabel(TranslateFieldName(field->FieldName()));
    }
}

} // namespace zr
