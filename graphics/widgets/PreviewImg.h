#pragma once

#include <QAction>
#include <QByteArray>
#include <QDialog>
#include <QImage>

class QIODevice;
class QScrollArea;
class QSlider;
class QToolBar;
class QToolButton;

namespace zr {

// The paint area of the preview: draws the decoded picture stretched over its whole size.
class TPreviewPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPaintBox(QWidget* AParent = nullptr) : QWidget(AParent) {}
    QImage Picture;
    int PaintCount = 0;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
};

// Shows one picture held in memory (metafile, PNG or JPEG, told by its first byte) at a zoom
// of 50 % to 150 %, scrolled by dragging, by the wheel, by page keys and buttons. Other windows
// may embed its main panel.
class TFormPreviewImg : public QDialog {
    Q_OBJECT
public:
    explicit TFormPreviewImg(QWidget* AParent = nullptr);

    // The zoom shared by every preview of the process; a preview opens at the last one chosen.
    static int SharedZoom;

    // Copies the picture (an absent stream empties it), applies the shared zoom and repaints.
    // Bytes that start as a known kind but do not decode raise the decoder's error.
    void LoadImage(QIODevice* AStream);
    void LoadImage(const QByteArray& ABytes);

    QWidget* pnlPrincipal = nullptr;
    QWidget* Panel1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QToolButton* ToolButton7 = nullptr;
    QToolButton* ToolButton8 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* pnlPaintBox = nullptr;
    TPreviewPaintBox* PaintBox1 = nullptr;
    QAction* actnPageFirst = nullptr;
    QAction* actnPagePrev = nullptr;
    QAction* actnPageNext = nullptr;
    QAction* actnPageLast = nullptr;

    const QByteArray& Stream() const { return FStream; }
    bool Dragging() const { return swAgatat; }
    // Enables the page actions by the scroll position and range.
    void UpdateActions();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void TrackBar1Change(int APosition);
    void applyZoom();
    int pageStep() const;
    int verticalRange() const;
    void setVertical(int APosition);

    bool swAgatat = false;
    int XAgatat = 0;
    int YAgatat = 0;
    int ScrollPositionX = 0;
    int ScrollPositionY = 0;
    QByteArray FStream;
};

} // namespace zr
