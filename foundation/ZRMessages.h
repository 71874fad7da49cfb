#pragma once

#include <QString>
#include <QStringView>

namespace zr {

// The user's texts as the foundation needs them: the translation engine implements this, and the
// connection and the general functions keep only this interface, so zr_foundation never links
// the engine (which itself stands on the foundation).
class ZRMessages {
public:
    virtual ~ZRMessages() = default;

    // The current text of the message-table field `name` ("rsEroareDeComunicatieServer" ...);
    // `romanian` when the table has no such field.
    virtual QString MessageText(QStringView name, const QString& romanian) = 0;
    // The translation of a plain Romanian text; the text itself when there is none.
    virtual QString TranslateAnyText(const QString& text) = 0;
    // The caption of a database field in the user's language.
    virtual QString TranslateFieldName(const QString& fieldName) = 0;
};

// The named message from `messages`, or its Romanian text when there is no engine.
inline QString ZRMessage(ZRMessages* messages, QStringView name, const QString& romanian) {
    return messages ? messages->MessageText(name, romanian) : romanian;
}

} // namespace zr
