#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zr {

// The text properties that form translation reads and writes.
enum class TrsTextProp { Caption, Text, Hint, FieldLabel, Title };

// One component of a form as form translation sees it. Desktop forms adapt Qt widgets
// (translation/widgets); web pages can offer their own components through the same interface.
class TrsComponent {
public:
    virtual ~TrsComponent() = default;
    // The name the component memory keys it by; components without one are not translated.
    virtual QString Name() const = 0;
    // Menu items and actions: every "&" (the accelerator mark) is removed from the caption.
    virtual bool CaptionHasAccelerator() const { return false; }
    // Left alone altogether (grid columns of web pages).
    virtual bool Skipped() const { return false; }
    virtual bool HasProp(TrsTextProp prop) const = 0;
    virtual QString Prop(TrsTextProp prop) const = 0;
    virtual void SetProp(TrsTextProp prop, const QString& value) = 0;
    // Lines of a list (combo box items, list items), translated as "<Name>_Item<index>".
    virtual bool HasLines() const { return false; }
    virtual QStringList Lines() const { return {}; }
    virtual void SetLines(const QStringList& lines) { (void)lines; }
};

// A form (or frame, or web page) with the components it owns.
class TrsComponentTree {
public:
    virtual ~TrsComponentTree() = default;
    virtual QString FormName() const = 0;
    // The form itself.
    virtual TrsComponent& Root() = 0;
    // The components owned directly by the form, in order; owned forms and the insides of
    // frames (their own roots) are not offered.
    virtual void ForEachComponent(const std::function<void(TrsComponent&)>& visit) = 0;
};

} // namespace zr
