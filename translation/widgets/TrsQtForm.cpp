/*
 * Presents a Qt widget tree to the translation engine as named components with a caption, a text,
 * a hint and list lines. TranslateQtForm() builds a TrsQtComponentTree and passes it to the
 * engine; the tree offers the form through Root() and its descendants through ForEachComponent().
 * walk() makes a short-lived QtComponent for each object it visits, so the wrappers keep nothing
 * between calls. What has to last, the frame mark and the item texts last written, is stored in
 * dynamic properties of the Qt objects.
 */
#include "translation/widgets/TrsQtForm.h"

#include "translation/TZRTrsEngineV2.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBox>
#include <QWidget>

namespace zr {

namespace {

// A dynamic property, so any widget can carry the mark without a class of its own, and it goes
// away with the widget.
const char* const kFrameProperty = "zrTrsFrame";
// The item texts of a list as the translation last left them, one per item the form was built
// with.
const char* const kLinesProperty = "zrTrsLines";

// The tab widget or tool box that shows `w` as one of its pages, and the page's index.
struct PageHost {
    // At most one of the two pointers is set; with neither, index stays -1 and the widget is no
    // page.
    QTabWidget* tabs = nullptr;
    QToolBox* box = nullptr;
    int index = -1;
};

// Qt nests pages: a tab page sits in an inner stack, a tool box page in the viewport of a scroll
// area. The host is thus two or three levels up, within the four searched here.
PageHost pageHostOf(QWidget* w) {
    PageHost host;
    QObject* p = w->parent();
    for (int depth = 0; p && depth < 4; ++depth, p = p->parent()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
            // A widget deep inside a page also has the tab widget above it, but indexOf() gives -1
            // for it, so it is not taken for the page.
            const int i = tabs->indexOf(w);
            if (i >= 0)
                return {tabs, nullptr, i};
        }
        if (auto* box = qobject_cast<QToolBox*>(p)) {
            const int i = box->indexOf(w);
            if (i >= 0)
                return {nullptr, box, i};
        }
    }
    return host;
}

// Qt builds the tool tip of an action that has none from its text without the ampersand: "I&eșire"
// gives "Ieșire". HasProp() compares with this to tell a real tool tip from the derived one.
QString strippedActionText(const QAction* a) {
    QString t = a->text();
    t.remove(u'&');
    return t;
}

class QtComponent : public TrsComponent {
public:
    // `object` is not owned and has to outlive the component. The root is not looked up as a page,
    // so its caption is its own even if it sits in a tab.
    QtComponent(QObject* object, bool isRoot, QString name = QString())
        : m_object(object), m_isRoot(isRoot), m_name(std::move(name)) {
        if (auto* w = qobject_cast<QWidget*>(object); w && !isRoot)
            m_page = pageHostOf(w);
    }

    QString Name() const override { return m_name.isEmpty() ? m_object->objectName() : m_name; }

    bool CaptionHasAccelerator() const override {
        return qobject_cast<QAction*>(m_object) || qobject_cast<QMenu*>(m_object);
    }

    // Has to be asked before Prop() or SetProp(), which cast without checking: Text on anything
    // but a QLineEdit would be undefined. A kind of object accepted here needs a branch in both.
    bool HasProp(TrsTextProp p) const override {
        switch (p) {
        case TrsTextProp::Caption:
            return hasCaption();
        case TrsTextProp::Text:
            return qobject_cast<QLineEdit*>(m_object) != nullptr;
        case TrsTextProp::Hint:
            if (auto* a = qobject_cast<QAction*>(m_object)) // a tool tip never set follows the text
                return !a->toolTip().isEmpty() && a->toolTip() != strippedActionText(a);
            return qobject_cast<QWidget*>(m_object) != nullptr;
        default:
            return false;
        }
    }

    // Pages are tested first, because their caption and hint belong to the host; a page that is
    // itself a group box would otherwise give its own title. What reaches the last line is a dock
    // widget or the root window.
    QString Prop(TrsTextProp p) const override {
        if (p == TrsTextProp::Text)
            return static_cast<QLineEdit*>(m_object)->text();
        if (p == TrsTextProp::Hint) {
            if (m_page.tabs)
                return m_page.tabs->tabToolTip(m_page.index);
            if (m_page.box)
                return m_page.box->itemToolTip(m_page.index);
            if (auto* a = qobject_cast<QAction*>(m_object))
                return a->toolTip();
            return static_cast<QWidget*>(m_object)->toolTip();
        }
        if (m_page.tabs)
            return m_page.tabs->tabText(m_page.index);
        if (m_page.box)
            return m_page.box->itemText(m_page.index);
        if (auto* a = qobject_cast<QAction*>(m_object))
            return a->text();
        if (auto* m = qobject_cast<QMenu*>(m_object))
            return m->title();
        if (auto* b = qobject_cast<QAbstractButton*>(m_object))
            return b->text();
        if (auto* l = qobject_cast<QLabel*>(m_object))
            return l->text();
        if (auto* g = qobject_cast<QGroupBox*>(m_object))
            return g->title();
        return static_cast<QWidget*>(m_object)->windowTitle();
    }

    // Follows the same order of cases as Prop(), so a text is written back to the place it was
    // read from.
    void SetProp(TrsTextProp p, const QString& v) override {
        // Keeps the program's slots from taking a translation for a change made by the user.
        const QSignalBlocker block(m_object);
        if (p == TrsTextProp::Text) {
            static_cast<QLineEdit*>(m_object)->setText(v);
            return;
        }
        if (p == TrsTextProp::Hint) {
            if (m_page.tabs) {
                // The blocker above covers only the page; the tab widget that is changed here is
                // another object and needs its own.
                const QSignalBlocker b(m_page.tabs);
                m_page.tabs->setTabToolTip(m_page.index, v);
            } else if (m_page.box) {
                const QSignalBlocker b(m_page.box);
                m_page.box->setItemToolTip(m_page.index, v);
            } else if (auto* a = qobject_cast<QAction*>(m_object)) {
                a->setToolTip(v);
            } else {
                static_cast<QWidget*>(m_object)->setToolTip(v);
            }
            return;
        }
        if (m_page.tabs) {
            const QSignalBlocker b(m_page.tabs);
            m_page.tabs->setTabText(m_page.index, v);
        } else if (m_page.box) {
            const QSignalBlocker b(m_page.box);
            m_page.box->setItemText(m_page.index, v);
        } else if (auto* a = qobject_cast<QAction*>(m_object)) {
            a->setText(v);
        } else if (auto* m = qobject_cast<QMenu*>(m_object)) {
            m->setTitle(v);
        } else if (auto* b = qobject_cast<QAbstractButton*>(m_object)) {
            b->setText(v);
        } else if (auto* l = qobject_cast<QLabel*>(m_object)) {
            l->setText(v);
        } else if (auto* g = qobject_cast<QGroupBox*>(m_object)) {
            g->setTitle(v);
        } else {
            static_cast<QWidget*>(m_object)->setWindowTitle(v);
        }
    }

    bool HasLines() const override {
        return qobject_cast<QComboBox*>(m_object) || qobject_cast<QListWidget*>(m_object);
    }

    QStringList Lines() const override {
        QStringList lines;
        if (auto* c = qobject_cast<QComboBox*>(m_object))
            for (int i = 0; i < c->count(); ++i)
                lines.append(c->itemText(i));
        if (auto* l = qobject_cast<QListWidget*>(m_object))
            for (int i = 0; i < l->count(); ++i)
                lines.append(l->item(i)->text());
        return lines;
    }

    // `lines` has to be in the order that Lines() returns, since items are matched by index.
    void SetLines(const QStringList& lines) override {
        const QSignalBlocker block(m_object);
        // Only the items the form was built with are translated: those found at the first
        // translation, as long as they still hold the text the translation left there. Items
        // the program put in or changed since keep their texts through a language switch.
        const QVariant stored = m_object->property(kLinesProperty);
        const QStringList current = Lines();
        // On the first call nothing is stored, so each item equals its own entry and may be
        // translated. A stored empty list is still valid, so a list that was empty at that call
        // keeps all items added later.
        QStringList left = stored.isValid() ? stored.toStringList() : current;
        auto* c = qobject_cast<QComboBox*>(m_object);
        auto* l = qobject_cast<QListWidget*>(m_object);
        // Bounded by the shortest list. With items Stock 12, Green, Stock 13 and stored Red,
        // Green, item 0 differs and is kept, item 1 becomes Grün, and item 2 lies beyond the
        // stored texts.
        for (qsizetype i = 0; i < current.size() && i < lines.size() && i < left.size(); ++i) {
            if (current.at(i) != left.at(i))
                continue;
            // Item texts are replaced in place, so the current item stays what it was.
            if (c)
                c->setItemText(static_cast<int>(i), lines.at(i));
            if (l)
                l->item(static_cast<int>(i))->setText(lines.at(i));
            // Records the new text, or the next switch would take the item for one changed by the
            // program. A skipped item keeps its old entry.
            left[i] = lines.at(i);
        }
        m_object->setProperty(kLinesProperty, left);
    }

private:
    bool hasCaption() const {
        if (m_page.tabs || m_page.box)
            return true;
        if (qobject_cast<QAction*>(m_object) || qobject_cast<QMenu*>(m_object) ||
            qobject_cast<QAbstractButton*>(m_object) || qobject_cast<QLabel*>(m_object) ||
            qobject_cast<QGroupBox*>(m_object) || qobject_cast<QDockWidget*>(m_object))
            return true;
        auto* w = qobject_cast<QWidget*>(m_object);
        // A plain widget has a visible title only as a window, so it counts only as the root. Dock
        // widgets show theirs inside the form too and are accepted above.
        return w && m_isRoot && w->isWindow();
    }

    QObject* m_object;
    bool m_isRoot;
    QString m_name;
    PageHost m_page;
};

bool isOwnForm(const QObject* o) {
    auto* w = qobject_cast<const QWidget*>(o);
    // Menus are popup windows and a floating dock is a window too, but both belong to their form.
    return w && w->isWindow() && !qobject_cast<const QMenu*>(o) && !qobject_cast<const QDockWidget*>(o);
}

void walk(QObject* parent, const std::function<void(TrsComponent&)>& visit) {
    // Runs over the live child list, so `visit` must not add, remove or reparent children of this
    // parent.
    for (QObject* child : parent->children()) {
        if (isOwnForm(child))
            continue;
        const QString name = child->objectName();
        // Qt names its inner helper widgets with the prefix "qt_". They are not visited, but the
        // walk still goes through them, as tab pages lie below one.
        const bool named = !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
        if (named && (qobject_cast<QWidget*>(child) || qobject_cast<QAction*>(child))) {
            QtComponent comp(child, false);
            visit(comp);
        }
        // The frame itself has been visited by now; only its contents are left to its own
        // translation.
        if (!IsTrsFrame(child))
            walk(child, visit);
    }
}

} // namespace

void SetTrsFrame(QWidget* widget, bool frame) {
    if (widget)
        widget->setProperty(kFrameProperty, frame);
}

// An object that was never marked returns an invalid variant, which counts as false.
bool IsTrsFrame(const QObject* object) {
    return object && object->property(kFrameProperty).toBool();
}

// The form's name is the argument, else the object name, else the class name. Windows that end up
// with the same name share the engine's remembered texts.
TrsQtComponentTree::TrsQtComponentTree(QWidget* root, const QString& formName) : m_root(root) {
    m_formName = formName;
    if (m_formName.isEmpty() && root)
        m_formName = root->objectName().isEmpty() ? QString::fromLatin1(root->metaObject()->className())
                                                  : root->objectName();
    if (root)
        m_rootComponent = std::make_unique<QtComponent>(root, true, m_formName);
}

TrsQtComponentTree::~TrsQtComponentTree() = default;

// Needs a tree built on a non-null root; otherwise there is no component to return.
TrsComponent& TrsQtComponentTree::Root() {
    return *m_rootComponent;
}

void TrsQtComponentTree::ForEachComponent(const std::function<void(TrsComponent&)>& visit) {
    if (m_root)
        walk(m_root, visit);
}

void TranslateQtForm(TZRTrsEngineV2& engine, QWidget* form, const std::function<void()>& otherTranslations,
                     const QString& formName) {
    // With no form nothing happens at all, so otherTranslations is not called either.
    if (!form)
        return;
    // Built anew for each call, so widgets added since the last translation are found.
    TrsQtComponentTree tree(form, formName);
    engine.TranslateForm(tree, otherTranslations);
}

} // namespace zr
