#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <vector>

namespace zr {

class ClientDataSet;

// The captions of database fields and grid columns in the current language. Each known field has
// a public text field "rsNC_" + field name; the message table translates them by name.
class TZRTrsFieldNameV2 {
public:
    // One caption field: its name, the member and its Romanian default (generated table).
    struct FieldInfo {
        const char16_t* name;
        QString TZRTrsFieldNameV2::*member;
        const char16_t* romanian;
    };
    static const FieldInfo kFields[];
    static const std::size_t kFieldCount;

    TZRTrsFieldNameV2();
    TZRTrsFieldNameV2(const TZRTrsFieldNameV2&) = delete;
    TZRTrsFieldNameV2& operator=(const TZRTrsFieldNameV2&) = delete;

    // Gives every caption its Romanian default; the cache is not touched.
    void InitStrings();
    // Forgets every caption asked for so far.
    void ClearCache();
    int CacheCount() const { return static_cast<int>(m_cache.size()); }

    // The caption of a database field: a caption stored with AddFieldName, else the current text
    // of its "rsNC_" field (name compared ignoring ASCII case), else the name itself.
    QString TranslateFieldName(const QString& AFieldName);
    // The field name (upper case) whose caption was given since the cache was last emptied; the
    // text itself when none.
    QString FieldName(const QString& ATranslatedFieldName) const;
    // Stores a caption that wins over the rsNC_ field until the cache is emptied.
    void AddFieldName(const QString& AFieldName, const QString& ADisplayText);

    // Sets the display label of each field of the data set, in field order, to its caption.
    void TranslateDataSetFields(ClientDataSet& ADataSet);
    // The same for any list of field names: setLabel(index, caption) for each.
    void TranslateDataSetFields(const std::vector<QString>& fieldNames,
                                const std::function<void(int index, const QString& caption)>& setLabel);

    // The caption field named "rsNC_<fieldName>" (ignoring ASCII case), or null.
    QString* CaptionField(QStringView fieldName);
    const QString* CaptionField(QStringView fieldName) const;

#include "zr_generated/TZRTrsFieldNameV2Fields.inc"

private:
    struct CacheRow {
        QString fieldName; // upper case
        QString displayText;
    };
    std::vector<CacheRow> m_cache;        // in the order the captions were asked for
    QHash<QString, std::size_t> m_byName; // upper-case field name -> row
};

} // namespace zr
