/*
 * Stores and finds texts under lower-cased keys; the inherited QHash methods do not lower the key,
 * so use these two.
 */
#include "foundation/QKObjUtils.h"

namespace zr {

void TDictionaryStringStringCaseIns::AddValueCaseIns(const QString& AKey, const QString& AValue) {
    insert(AKey.toLower(), AValue);
}

QString TDictionaryStringStringCaseIns::GetValueCaseIns(const QString& AKey,
                                                        const QString& ADefaultValue) const {
    return value(AKey.toLower(), ADefaultValue);
}

} // namespace zr
