#pragma once

#include "graphics/FunctiiGeneraleVCL.h"
#include "platform/dataset/FieldDataLink.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace zr {

class Field;

enum TBorderStyle { bsNone, bsSingle };

// Where a picture is drawn in a stretched image control: the client area less the border
// width, the proportions kept when asked (halves rounded to even) and centred when asked.
TRect StretchedPictureRect(int AClientWidth, int AClientHeight, int ABorderWidth, QSize APicture,
                           bool AMaintainAspectRatio, bool ACenter);

// Shows the picture of one field of the current record (any kind the picture loaders know)
// and writes an edited picture back to a blob field in the chosen encoding.
class TQKDBImage : public QWidget {
    Q_OBJECT
public:
    explicit TQKDBImage(QWidget* AParent = nullptr);

    // Shared by every control of this kind; none until a program sets them.
    static const TPictureFolder* FolderCache;
    static TQKGraphicsGlobal* GraphicsGlobal;

    ClientDataSet* DataSource() const { return FLink.DataSet(); }
    void SetDataSource(ClientDataSet* ADataSet);
    const QString& DataField() const { return FLink.FieldName(); }
    void SetDataField(const QString& AField);
    Field* GetField() const;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue) { FReadOnly = AValue; }

    bool AutoDisplay() const { return FAutoDisplay; }
    void SetAutoDisplay(bool AValue);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue);
    bool Center() const { return FCenter; }
    void SetCenter(bool AValue);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool AValue);
    bool MaintainAspectRatio() const { return FMaintainAspectRatio; }
    void SetMaintainAspectRatio(bool AValue);
    bool QuickDraw() const { return FQuickDraw; }
    void SetQuickDraw(bool AValue) { FQuickDraw = AValue; }
    bool UseJPEG() const { return FUseJPEG; }
    void SetUseJPEG(bool AValue);
    bool UsePNG() const { return FUsePNG; }
    void SetUsePNG(bool AValue);
    bool UseZIP() const { return FUseZIP; }
    void SetUseZIP(bool AValue);
    int JPGCompressionQuality() const { return FJPGCompressionQuality; }
    void SetJPGCompressionQuality(int AValue) { FJPGCompressionQuality = std::clamp(AValue, 1, 100); }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AValue);
    const QString& ImageFolder() const { return FImageFolder; }
    void SetImageFolder(const QString& AValue) { FImageFolder = AValue; }
    const QString& ImageCodeDataField() const { return FImageCodeDataField; }
    void SetImageCodeDataField(const QString& AValue) { FImageCodeDataField = AValue; }
    const QString& ImageExtension() const { return FImageExtension; }
    void SetImageExtension(const QString& AValue) { FImageExtension = AValue; }
    TZRImageType ImageType() const { return FImageType; }
    bool PictureLoaded() const { return FPictureLoaded; }
    // True when the shown picture differs from the field and waits to be written.
    bool Modified() const { return FModified; }

    const QImage& Picture() const { return FPicture; }
    // A picture set by the user: it will be written back to the field.
    void SetPicture(const QImage& AImage);

    void LoadPicture();
    void ReloadPicture();
    void LoadFromStream(QIODevice& AStream);
    void LoadFromFile(const QString& AFileName);
    QString DefaultDXFFileName() const;
    QString DXFFileNameOrDefault() const;
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // Writes an edited picture to the field (the set must be editing); nothing when unchanged.
    void UpdateRecord();
    // The bytes the picture is stored as in a blob field, by the chosen encoding. Raises
    // EWriteError when the picture cannot be encoded.
    QByteArray EncodedPicture() const;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void dataChange();
    void pictureChanged();
    void assignPicture(const QImage& AImage);
    bool canEdit() const;
    bool editing() const;

    bool FReadOnly = false;
    QImage FPicture;
    TBorderStyle FBorderStyle = bsNone;
    bool FAutoDisplay = true;
    bool FStretch = false;
    bool FCenter = true;
    bool FPictureLoaded = false;
    bool FQuickDraw = true;
    bool FMaintainAspectRatio = false;
    bool FUseJPEG = false;
    bool FUsePNG = false;
    bool FUseZIP = false;
    int FJPGCompressionQuality = 90;
    int FBorderWidth = 0;
    QString FImageFolder;
    QString FImageCodeDataField;
    QString FImageExtension;
    TZRImageType FImageType = itNone;
    bool FModified = false;
    bool FWriting = false;
    // Last: it goes first, so the table never calls into a half-destroyed control.
    FieldDataLink FLink;
};

} // namespace zr
