#pragma once

#include "translation/TrsComponents.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace zr {

class TZRTrsEngineV2;

// Marks a widget as a frame: the form that contains it translates the frame's own hint but not
// its insides; the frame is translated as a form of its own (TranslateQtForm on it).
void SetTrsFrame(QWidget* widget, bool frame = true);
bool IsTrsFrame(const QObject* object);

// A Qt form as form translation sees it. Components are the named objects below the form
// (objectName is the memory key; unnamed objects and Qt's own "qt_" children are left out),
// in creation order; other windows and the insides of frames are not descended into. Texts:
//   window or dock title, button, label and check-box text, group-box title -> Caption
//   menu title and action text -> Caption with "&" removed;  line edit -> Text
//   tool tip -> Hint;  tab and tool-box page text and tool tip -> Caption and Hint of the page
//   combo-box and list-widget items -> list lines (current item kept); only the items the
//     form had at its first translation, while they keep the text the translation gave them:
//     items the program filled or changed itself are left as they are
// Every write happens with the object's signals blocked.
class TrsQtComponentTree : public TrsComponentTree {
public:
    // formName defaults to the root's objectName, else its class name.
    explicit TrsQtComponentTree(QWidget* root, const QString& formName = QString());
    ~TrsQtComponentTree() override;

    QString FormName() const override { return m_formName; }
    TrsComponent& Root() override;
    void ForEachComponent(const std::function<void(TrsComponent&)>& visit) override;

private:
    QPointer<QWidget> m_root;
    QString m_formName;
    std::unique_ptr<TrsComponent> m_rootComponent;
};

// Translates a Qt form (or frame) with the engine: what every window does after it is built and
// again after a language switch.
void TranslateQtForm(TZRTrsEngineV2& engine, QWidget* form,
                     const std::function<void()>& otherTranslations = {},
                     const QString& formName = QString());

} // namespace zr
