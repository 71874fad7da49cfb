/*
 * A dialog that decodes one picture from bytes and shows it scaled inside a scroll area. LoadImage
 * decodes and hands the image to the paint box, then applyZoom sizes the paint box and the white
 * panel under it, and the scroll area takes its ranges from that panel. Buttons, page keys, wheel
 * and dragging all move the same scroll bars, which hold the position; their signals lead to
 * UpdateActions, which refreshes the page actions. The zoom is a static value that the slider
 * writes and the next LoadImage reads.
 */
#include "graphics/widgets/PreviewImg.h"

#include "graphics/FunctiiGeneraleVCL.h"

#include <QIODevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zr {

// In percent. Previews already open keep their own zoom until they load a picture again.
int TFormPreviewImg::SharedZoom = 100;

namespace {
// Rows kept in sight when paging, so the reader does not lose the line.
constexpr int PageOverlap = 23;
// Pixels per wheel event; only the sign of the wheel's delta counts, not its size.
constexpr int WheelStep = 30;
} // namespace

void TPreviewPaintBox::paintEvent(QPaintEvent*) {
    // Counted before the null check, so paints of an empty preview count too.
    ++PaintCount;
    if (Picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // applyZoom has already given the box its zoomed size, so filling the rectangle is all the
    // scaling needed.
    p.drawImage(rect(), Picture);
}

TFormPreviewImg::TFormPreviewImg(QWidget* AParent) : QDialog(AParent) {
    setWindowTitle(QStringLiteral("Preview imagine"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    setMinimumWidth(600);
    setSizeGripEnabled(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlPrincipal = new QWidget(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    outer->addWidget(pnlPrincipal);
    auto* layout = new QVBoxLayout(pnlPrincipal);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(pnlPrincipal);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(33);
    auto* top = new QVBoxLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(Panel1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    top->addWidget(ToolBar1);
    layout->addWidget(Panel1);

    ToolBar1->addSeparator();
    TrackBar1 = new QSlider(Qt::Horizontal, ToolBar1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setToolTip(QStringLiteral("Zoom"));
    // The slider clamps to this range, which also bounds the shared zoom.
    TrackBar1->setRange(50, 150);
    TrackBar1->setPageStep(10);
    // Set before valueChanged is connected, so opening a dialog does not overwrite the shared zoom
    // with 100.
    TrackBar1->setValue(100);
    TrackBar1->setTickPosition(QSlider::NoTicks);
    TrackBar1->setFixedWidth(150);
    ToolBar1->addWidget(TrackBar1);
    ToolButton7 = new QToolButton(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setToolTip(QStringLiteral("Zoom pe lățime"));
    ToolButton7->setText(QStringLiteral("↔"));
    ToolBar1->addWidget(ToolButton7);
    ToolButton8 = new QToolButton(ToolBar1);
    ToolButton8->setObjectName(QStringLiteral("ToolButton8"));
    ToolButton8->setToolTip(QStringLiteral("Zoom pe pagină"));
    ToolButton8->setText(QStringLiteral("▣"));
    ToolBar1->addWidget(ToolButton8);
    ToolBar1->addSeparator();

    actnPageFirst = new QAction(QStringLiteral("|<"), this);
    actnPageFirst->setObjectName(QStringLiteral("actnPageFirst"));
    actnPagePrev = new QAction(QStringLiteral("<"), this);
    actnPagePrev->setObjectName(QStringLiteral("actnPagePrev"));
    actnPageNext = new QAction(QStringLiteral(">"), this);
    actnPageNext->setObjectName(QStringLiteral("actnPageNext"));
    actnPageLast = new QAction(QStringLiteral(">|"), this);
    actnPageLast->setObjectName(QStringLiteral("actnPageLast"));
    for (QAction* a : {actnPageFirst, actnPagePrev, actnPageNext, actnPageLast})
        ToolBar1->addAction(a);

    ScrollBox1 = new QScrollArea(pnlPrincipal);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setCursor(Qt::SizeAllCursor);
    // With a resizable widget the scroll area would stretch the panel to the viewport and undo the
    // size set by applyZoom.
    ScrollBox1->setWidgetResizable(false);
    layout->addWidget(ScrollBox1, 1);
    // Created without a parent because setWidget below takes ownership.
    pnlPaintBox = new QWidget;
    pnlPaintBox->setObjectName(QStringLiteral("pnlPaintBox"));
    // Without this the panel would not paint the white set in its palette.
    pnlPaintBox->setAutoFillBackground(true);
    QPalette white = pnlPaintBox->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlPaintBox->setPalette(white);
    PaintBox1 = new TPreviewPaintBox(pnlPaintBox);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setCursor(Qt::SizeAllCursor);
    ScrollBox1->setWidget(pnlPaintBox);

    // Mouse events go to the widget under the pointer: the paint box over the picture, the
    // viewport beside it. Both are filtered so that dragging and the wheel work in either place.
    ScrollBox1->viewport()->installEventFilter(this);
    PaintBox1->installEventFilter(this);

    connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) { TrackBar1Change(v); });
    connect(actnPageFirst, &QAction::triggered, this, [this] { setVertical(0); });
    connect(actnPagePrev, &QAction::triggered, this,
            [this] { setVertical(ScrollBox1->verticalScrollBar()->value() - pageStep()); });
    connect(actnPageNext, &QAction::triggered, this,
            [this] { setVertical(ScrollBox1->verticalScrollBar()->value() + pageStep()); });
    // Brings the end of the picture to the lower edge: height 1000 in a viewport of 400 gives
    // position 600. A picture lower than the viewport gives a negative value, which the scroll bar
    // clamps to its minimum.
    connect(actnPageLast, &QAction::triggered, this,
            [this] { setVertical(verticalRange() - ScrollBox1->viewport()->height()); });
    connect(ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateActions(); });
    // Zooming or resizing can change the range without moving the position, so valueChanged alone
    // would leave the buttons stale.
    connect(ScrollBox1->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { UpdateActions(); });
    resize(800, 600);
    UpdateActions();
}

// A stream that can seek is rewound, so the whole picture is read wherever the caller left it. A
// sequential one is read from where it stands.
void TFormPreviewImg::LoadImage(QIODevice* AStream) {
    QByteArray bytes;
    if (AStream) {
        if (!AStream->isSequential())
            AStream->seek(0);
        bytes = AStream->readAll();
    }
    LoadImage(bytes);
}

void TFormPreviewImg::LoadImage(const QByteArray& ABytes) {
    // Stored before decoding. If a decoder raises, Stream() already returns the new bytes while
    // the paint box still holds the former picture.
    FStream = ABytes;
    QImage picture;
    // Decoded here rather than while painting: an error must reach the caller, not the event loop.
    if (!FStream.isEmpty()) {
        // The cast matters where char is signed: the byte 137 would otherwise read as -119 and
        // match no case. An unknown first byte is no error; it leaves the picture empty.
        switch (static_cast<quint8>(FStream[0])) {
        case 1:
            picture = DecodeMetafile(FStream);
            break;
        case 137:
            picture = DecodeRaster(FStream, "png");
            break;
        case 255:
            picture = DecodeRaster(FStream, "jpeg");
            break;
        default:
            break;
        }
    }
    PaintBox1->Picture = picture;
    // Muted so that setting the slider does not run TrackBar1Change. applyZoom is called directly
    // instead, which is needed anyway because an unchanged slider value sends no signal.
    TrackBar1->blockSignals(true);
    TrackBar1->setValue(SharedZoom);
    TrackBar1->blockSignals(false);
    applyZoom();
}

// Sizes are truncated to whole pixels: a width of 333 at 50 % becomes 166. An empty picture leaves
// the former sizes in place, and the paint box then draws nothing.
void TFormPreviewImg::applyZoom() {
    const QImage& pic = PaintBox1->Picture;
    if (!pic.isNull()) {
        const int zoom = TrackBar1->value();
        // Widened to 64 bits before multiplying, so a very large width cannot overflow.
        const QSize size(static_cast<int>(qint64(pic.width()) * zoom / 100),
                         static_cast<int>(qint64(pic.height()) * zoom / 100));
        PaintBox1->resize(size);
        // The panel is what the scroll area measures, so it must have the same size as the paint
        // box.
        pnlPaintBox->resize(size);
    }
    // A new picture of the same size causes no resize, so the repaint is asked for explicitly.
    PaintBox1->update();
    UpdateActions();
}

void TFormPreviewImg::TrackBar1Change(int APosition) {
    SharedZoom = APosition;
    applyZoom();
    // After a zoom change made from the slider, the next keys should scroll the picture and not
    // move the slider.
    if (TrackBar1->hasFocus())
        ScrollBox1->setFocus();
}

int TFormPreviewImg::pageStep() const {
    // A viewport 523 high moves by 500.
    return ScrollBox1->viewport()->height() - PageOverlap;
}

int TFormPreviewImg::verticalRange() const {
    return pnlPaintBox->height();
}

// Callers may pass positions out of range, as the scroll bar clamps them. The actions are
// refreshed here too, since a clamped value equal to the present one sends no signal.
void TFormPreviewImg::setVertical(int APosition) {
    ScrollBox1->verticalScrollBar()->setValue(APosition);
    UpdateActions();
}

void TFormPreviewImg::UpdateActions() {
    const int position = ScrollBox1->verticalScrollBar()->value();
    const bool back = position > 0;
    // With a height of 1000 and a viewport of 400, position 599 still allows going forward and 600
    // does not.
    const bool forward = position + ScrollBox1->viewport()->height() < verticalRange();
    actnPageFirst->setEnabled(back);
    actnPagePrev->setEnabled(back);
    actnPageNext->setEnabled(forward);
    actnPageLast->setEnabled(forward);
}

bool TFormPreviewImg::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == ScrollBox1->viewport() || AWatched == PaintBox1) {
        switch (AEvent->type()) {
        // Any button starts a drag. Global coordinates are used because the paint box itself moves
        // under the mouse while scrolling, which would shift local ones.
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(AEvent);
            swAgatat = true;
            XAgatat = static_cast<int>(e->globalPosition().x());
            YAgatat = static_cast<int>(e->globalPosition().y());
            ScrollPositionX = ScrollBox1->horizontalScrollBar()->value();
            ScrollPositionY = ScrollBox1->verticalScrollBar()->value();
            return true;
        }
        case QEvent::MouseMove: {
            // Moves without a pressed button go on to the normal handling.
            if (!swAgatat)
                break;
            // Computed from the state at the press, so rounding does not add up. Pressed at y =
            // 300 with the bar at 100, a move to y = 250 sets the bar to 150.
            auto* e = static_cast<QMouseEvent*>(AEvent);
            // The picture follows the mouse.
            ScrollBox1->verticalScrollBar()->setValue(YAgatat + ScrollPositionY -
                                                      static_cast<int>(e->globalPosition().y()));
            ScrollBox1->horizontalScrollBar()->setValue(XAgatat + ScrollPositionX -
                                                        static_cast<int>(e->globalPosition().x()));
            return true;
        }
        case QEvent::MouseButtonRelease:
            swAgatat = false;
            return true;
        case QEvent::Wheel: {
            auto* e = static_cast<QWheelEvent*>(AEvent);
            // A purely horizontal wheel move has a delta of 0 here: it scrolls nothing but is
            // still consumed.
            const int delta = e->angleDelta().y();
            QScrollBar* bar = ScrollBox1->verticalScrollBar();
            if (delta > 0)
                bar->setValue(bar->value() - WheelStep);
            else if (delta < 0)
                bar->setValue(bar->value() + WheelStep);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

// Page keys run the same actions as the buttons and are consumed even when the action is disabled.
// Escape ends the dialog as accepted, unlike QDialog, which rejects.
void TFormPreviewImg::keyPressEvent(QKeyEvent* AEvent) {
    switch (AEvent->key()) {
    case Qt::Key_PageUp:
        if (actnPagePrev->isEnabled())
            actnPagePrev->trigger();
        return;
    case Qt::Key_PageDown:
        if (actnPageNext->isEnabled())
            actnPageNext->trigger();
        return;
    case Qt::Key_Escape:
        accept();
        return;
    default:
        QDialog::keyPressEvent(AEvent);
    }
}

void TFormPreviewImg::resizeEvent(QResizeEvent* AEvent) {
    QDialog::resizeEvent(AEvent);
    // The viewport height is part of the forward test, so a resize can change the actions while
    // the scroll position stays the same.
    UpdateActions();
}

} // namespace zr
