#pragma once

#include <QHash>
#include <QString>

namespace zr {

// String dictionary whose keys ignore letter case: keys are stored lower-cased (Unicode rules,
// so letters outside ASCII match in any case as well).
class TDictionaryStringStringCaseIns : public QHash<QString, QString> {
public:
    // Stores AValue under the lower-cased key, replacing an earlier value.
    void AddValueCaseIns(const QString& AKey, const QString& AValue);
    QString GetValueCaseIns(const QString& AKey, const QString& ADefaultValue) const;
};

} // namespace zr
