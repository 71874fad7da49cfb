#include "graphics/widgets/QKDBImage.h"

#include "foundation/DefinitiiGeneraleZR.h"
#include "graphics/ZRLog.h"
#include "platform/Exceptions.h"
#include "platform/Zip.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPalette>

namespace zr {

const TPictureFolder* TQKDBImage::FolderCache = nullptr;
TQKGraphicsGlobal* TQKDBImage::GraphicsGlobal = nullptr;

namespace {

bool isTextKind(FieldType t) {
    return t == FieldType::String || t == FieldType::WideString || t == FieldType::WideMemo;
}

} // namespace

TRect StretchedPictureRect(int AClientWidth, int AClientHeight, int ABorderWidth, QSize APicture,
                           bool AMaintainAspectRatio, bool ACenter) {
    const int cw = AClientWidth - 2 * ABorderWidth;
    const int ch = AClientHeight - 2 * ABorderWidth;
    if (!AMaintainAspectRatio || APicture.width() <= 0 || APicture.height() <= 0 || cw <= 0 || ch <= 0)
        return TRect{ABorderWidth, ABorderWidth, ABorderWidth + cw, ABorderWidth + ch};
    int w = cw;
    int h = ch;
    if (double(cw) / ch < double(APicture.width()) / APicture.height())
        h = RoundToInt32(double(cw) * APicture.height() / APicture.width());
    else
        w = RoundToInt32(double(ch) * APicture.width() / APicture.height());
    int left = ABorderWidth;
    int top = ABorderWidth;
    if (ACenter) {
        left += (cw - w) / 2;
        top += (ch - h) / 2;
    }
    return TRect{left, top, left + w, top + h};
}

TQKDBImage::TQKDBImage(QWidget* AParent) : QWidget(AParent) {
    resize(105, 105);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    FLink.SetOnChange([this](FieldDataLink::Change AKind, int APosition) {
        // Another row's edit leaves the shown picture as it is.
        if (AKind == FieldDataLink::Change::Record && APosition != FLink.DataSet()->RecNo() - 1)
            return;
        dataChange();
    });
    FLink.SetOnDestroyed([this] { ReloadPicture(); });
}

void TQKDBImage::SetDataSource(ClientDataSet* ADataSet) {
    if (FLink.SetDataSet(ADataSet))
        dataChange();
}

void TQKDBImage::SetDataField(const QString& AField) {
    FLink.SetFieldName(AField);
    dataChange();
}

Field* TQKDBImage::GetField() const {
    return FLink.GetField();
}

void TQKDBImage::SetAutoDisplay(bool AValue) {
    if (AValue == FAutoDisplay)
        return;
    FAutoDisplay = AValue;
    if (AValue)
        LoadPicture();
}

void TQKDBImage::SetBorderStyle(TBorderStyle AValue) {
    if (AValue == FBorderStyle)
        return;
    FBorderStyle = AValue;
    update();
}

void TQKDBImage::SetCenter(bool AValue) {
    if (AValue != FCenter) {
        FCenter = AValue;
        update();
    }
}

void TQKDBImage::SetStretch(bool AValue) {
    if (AValue != FStretch) {
        FStretch = AValue;
        update();
    }
}

void TQKDBImage::SetMaintainAspectRatio(bool AValue) {
    if (AValue != FMaintainAspectRatio) {
        FMaintainAspectRatio = AValue;
        update();
    }
}

void TQKDBImage::SetBorderWidth(int AValue) {
    if (AValue != FBorderWidth) {
        FBorderWidth = AValue;
        update();
    }
}

void TQKDBImage::SetUseJPEG(bool AValue) {
    if (AValue == FUseJPEG)
        return;
    FUseJPEG = AValue;
    if (AValue) {
        FUsePNG = false;
        FUseZIP = false;
    }
    update();
}

void TQKDBImage::SetUsePNG(bool AValue) {
    if (AValue == FUsePNG)
        return;
    FUsePNG = AValue;
    if (AValue) {
        FUseJPEG = false;
        FUseZIP = false;
    }
    update();
}

void TQKDBImage::SetUseZIP(bool AValue) {
    if (AValue == FUseZIP)
        return;
    FUseZIP = AValue;
    if (AValue) {
        FUseJPEG = false;
        FUsePNG = false;
    }
    update();
}

void TQKDBImage::pictureChanged() {
    if (FPictureLoaded)
        FModified = true;
    FPictureLoaded = true;
    update();
}

void TQKDBImage::assignPicture(const QImage& AImage) {
    FPicture = AImage;
    pictureChanged();
}

void TQKDBImage::SetPicture(const QImage& AImage) {
    assignPicture(AImage);
}

QString TQKDBImage::DefaultDXFFileName() const {
    const ClientDataSet* ds = FLink.DataSet();
    if (!ds || !ds->Active())
        return QString();
    const Field* code = ds->FindField(FImageCodeDataField);
    if (!code)
        return QString();
    QString folder = FImageFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'\\'))
        folder += u'\\';
    return folder + code->AsString() + u'.' + FImageExtension;
}

QString TQKDBImage::DXFFileNameOrDefault() const {
    const Field* f = GetField();
    const QString text = f ? f->AsString() : QString();
    return text.isEmpty() ? DefaultDXFFileName() : text;
}

void TQKDBImage::LoadPicture() {
    ImageLogWrite(QStringLiteral("Start TQKDBImage.LoadPicture()"));
    if (FPictureLoaded)
        return;
    const Field* f = GetField();
    if (f && !(isBlobType(f->DataType()) || f->DataType() == FieldType::WideString))
        return;
    QImage bitmap;
    FImageType = LoadBitmapFromField(GraphicsGlobal, bitmap, f, FolderCache, DefaultDXFFileName(),
                                     width() - 2 * FBorderWidth, height() - 2 * FBorderWidth);
    if (FImageType == itNone)
        bitmap = QImage();
    assignPicture(bitmap);
}

void TQKDBImage::ReloadPicture() {
    FPicture = QImage();
    FPictureLoaded = false;
    FModified = false;
    if (FAutoDisplay)
        LoadPicture();
    update();
}

void TQKDBImage::LoadFromStream(QIODevice& AStream) {
    QImage bitmap;
    FImageType = LoadBitmapFromStream(GraphicsGlobal, bitmap, AStream, width() - 2 * FBorderWidth,
                                      height() - 2 * FBorderWidth);
    if (FImageType == itNone)
        bitmap = QImage();
    assignPicture(bitmap);
}

void TQKDBImage::LoadFromFile(const QString& AFileName) {
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    ImageLogWrite(QStringLiteral("TQKDBImage.LoadFromFile()"));
    LoadFromStream(file);
}

bool TQKDBImage::editing() const {
    const ClientDataSet* ds = FLink.DataSet();
    return ds && (ds->State() == DataSetState::Edit || ds->State() == DataSetState::Insert);
}

bool TQKDBImage::canEdit() const {
    if (FReadOnly || !GetField() || GetField()->ReadOnly() || FLink.DataSet()->ReadOnly())
        return false;
    if (editing())
        return true;
    try {
        FLink.DataSet()->Edit();
    } catch (const Exception&) {
        return false;
    }
    return editing();
}

void TQKDBImage::CopyToClipboard() {
    if (!FPicture.isNull())
        QApplication::clipboard()->setImage(FPicture);
}

void TQKDBImage::CutToClipboard() {
    if (FPicture.isNull() || !canEdit())
        return;
    CopyToClipboard();
    assignPicture(QImage());
}

void TQKDBImage::PasteFromClipboard() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasImage() || !canEdit())
        return;
    assignPicture(qvariant_cast<QImage>(data->imageData()));
}

QByteArray TQKDBImage::EncodedPicture() const {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    const char* format = FUseJPEG ? "JPEG" : FUsePNG ? "PNG" : "BMP";
    const int quality = FUseJPEG ? FJPGCompressionQuality : -1;
    const QImage img = FUseJPEG ? FPicture.convertToFormat(QImage::Format_RGB32) : FPicture;
    if (img.isNull() || !img.save(&buf, format, quality) || bytes.isEmpty())
        throw EWriteError(
            QStringLiteral("The picture cannot be encoded as %1").arg(QString::fromLatin1(format)));
    if (FUseZIP)
        return writeSingleEntryZip(QStringLiteral("NoName"), bytes);
    return bytes;
}

void TQKDBImage::UpdateRecord() {
    if (!FModified)
        return;
    Field* f = GetField();
    if (!f || isTextKind(f->DataType()))
        return;
    FWriting = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{FWriting};
    if (FPicture.isNull()) {
        // The user removed the picture.
        f->Clear();
    } else {
        // Encoded before the field is touched: a picture that cannot be encoded leaves the
        // stored one as it was.
        const QByteArray bytes = EncodedPicture();
        f->SetAsBytes(bytes);
    }
    FModified = false;
}

void TQKDBImage::dataChange() {
    if (FWriting)
        return;
    ReloadPicture();
}

void TQKDBImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor editColor = palette().color(QPalette::Base);
    const QRect client = rect();
    if (FPictureLoaded) {
        if (FStretch) {
            if (FPicture.isNull()) {
                p.fillRect(client, editColor);
            } else {
                const TRect inner{FBorderWidth, FBorderWidth, client.width() - FBorderWidth,
                                  client.height() - FBorderWidth};
                const TRect target = StretchedPictureRect(client.width(), client.height(), FBorderWidth,
                                                          FPicture.size(), FMaintainAspectRatio, FCenter);
                p.fillRect(client, editColor);
                p.fillRect(QRect(inner.Left, inner.Top, inner.Width(), inner.Height()), editColor);
                p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                p.drawImage(QRect(target.Left, target.Top, target.Width(), target.Height()), FPicture);
            }
        } else {
            QPoint at(0, 0);
            if (FCenter && !FPicture.isNull())
                at = QPoint((client.width() - FPicture.width()) / 2,
                            (client.height() - FPicture.height()) / 2);
            p.fillRect(client, editColor);
            if (!FPicture.isNull())
                p.drawImage(at, FPicture);
        }
    } else {
        p.fillRect(client, editColor);
        const Field* f = GetField();
        const QString text = QStringLiteral("(%1)").arg(f ? f->DisplayLabel() : objectName());
        p.setFont(font());
        p.setPen(palette().color(QPalette::Text));
        p.drawText(client, Qt::AlignCenter, text);
    }
    if (hasFocus()) {
        p.setPen(editColor);
        p.drawRect(client.adjusted(0, 0, -1, -1));
    }
    if (FBorderStyle == bsSingle) {
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(client.adjusted(0, 0, -1, -1));
    }
}

void TQKDBImage::keyPressEvent(QKeyEvent* AEvent) {
    const auto mods = AEvent->modifiers();
    const int key = AEvent->key();
    if (key == Qt::Key_Insert && (mods & Qt::ShiftModifier)) {
        PasteFromClipboard();
    } else if (key == Qt::Key_Insert && (mods & Qt::ControlModifier)) {
        CopyToClipboard();
    } else if (key == Qt::Key_Delete && (mods & Qt::ShiftModifier)) {
        CutToClipboard();
    } else if (AEvent->matches(QKeySequence::Copy)) {
        CopyToClipboard();
    } else if (AEvent->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
    } else if (AEvent->matches(QKeySequence::Cut)) {
        CutToClipboard();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        LoadPicture();
    } else if (key == Qt::Key_Escape) {
        // The control's edit is abandoned: the field's picture again.
        ReloadPicture();
    } else {
        QWidget::keyPressEvent(AEvent);
    }
}

void TQKDBImage::mousePressEvent(QMouseEvent* AEvent) {
    if (AEvent->button() == Qt::LeftButton && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(AEvent);
}

void TQKDBImage::mouseDoubleClickEvent(QMouseEvent* AEvent) {
    if (AEvent->button() == Qt::LeftButton)
        LoadPicture();
    QWidget::mouseDoubleClickEvent(AEvent);
}

void TQKDBImage::focusInEvent(QFocusEvent* AEvent) {
    update();
    QWidget::focusInEvent(AEvent);
}

void TQKDBImage::focusOutEvent(QFocusEvent* AEvent) {
    if (editing()) {
        try {
            UpdateRecord();
        } catch (...) {
            setFocus();
            throw;
        }
    }
    update();
    QWidget::focusOutEvent(AEvent);
}

void TQKDBImage::resizeEvent(QResizeEvent* AEvent) {
    update();
    QWidget::resizeEvent(AEvent);
}

} // namespace zr
