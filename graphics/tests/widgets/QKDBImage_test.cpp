/*
 * Checks an image control bound to a dataset field: the rectangle the picture gets, how it follows
 * the current record, how an edited picture is encoded into the blob, and how text fields, the
 * clipboard and the keys behave. The fixture builds two rows in memory, one PNG and one BMP, and
 * each of its tests starts on the first row with a 40 x 20 picture. A picture is stored by calling
 * Edit, UpdateRecord and Post in this order. FolderCache is static, so TearDown resets it after
 * the test that points it at a local object.
 */
#include "graphics/widgets/QKDBImage.h"
#include "platform/Exceptions.h"
#include "platform/Zip.h"
#include "platform/dataset/Field.h"

#include "support/TestImages.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zr;

namespace {

using test::encoded;
using test::solid;

TEST(StretchedPicture, Rectangles) {
    struct Case {
        QSize picture;
        bool keep, center;
        TRect expected;
    };
    // A border of 5 leaves 190 x 190. The 400 x 100 picture that keeps its ratio is 190 wide and
    // 48 high; centred, its top is 5 + (190 - 48) / 2 = 76 and its bottom 76 + 48 = 124.
    const Case cases[] = {
        // 47.5 rounds to the even 48.
        {{400, 100}, true, true, {5, 76, 195, 124}}, {{400, 100}, true, false, {5, 5, 195, 53}},
        {{400, 100}, false, true, {5, 5, 195, 195}}, {{100, 400}, true, true, {76, 5, 124, 195}},
        {{100, 100}, true, true, {5, 5, 195, 195}},
    };
    for (const Case& c : cases) {
        const TRect r = StretchedPictureRect(200, 200, 5, c.picture, c.keep, c.center);
        EXPECT_EQ(r, c.expected) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

class DBImage : public ::testing::Test {
protected:
    void SetUp() override {
        ds.FieldDefs().Add(QStringLiteral("Img1"), FieldType::Blob);
        ds.FieldDefs().Add(QStringLiteral("Nume"), FieldType::WideString, 100);
        ds.FieldDefs().Add(QStringLiteral("Cod"), FieldType::String, 20);
        ds.CreateDataSet();
        addRow(encoded(solid(40, 20, Qt::red), "PNG"), QStringLiteral("w.png"), QStringLiteral("W1"));
        // The empty name on this row is what makes DXFFileNameOrDefault fall back to the default
        // name.
        addRow(encoded(solid(30, 30, Qt::blue), "BMP"), QString(), QStringLiteral("W2"));
        ds.First();
        image.resize(200, 200);
        image.SetDataSource(&ds);
        image.SetDataField(QStringLiteral("Img1"));
    }
    void TearDown() override { TQKDBImage::FolderCache = nullptr; }
    void addRow(const QByteArray& AImg, const QString& AName, const QString& ACod) {
        ds.Append();
        ds.FieldByName(u"Img1")->SetAsBytes(AImg);
        ds.FieldByName(u"Nume")->SetAsString(AName);
        ds.FieldByName(u"Cod")->SetAsString(ACod);
        ds.Post();
    }
    ClientDataSet ds;
    TQKDBImage image;
};

TEST_F(DBImage, FollowsTheCurrentRecord) {
    EXPECT_TRUE(image.PictureLoaded());
    EXPECT_EQ(image.ImageType(), itPNG);
    EXPECT_EQ(image.Picture().size(), QSize(40, 20));
    ds.Next();
    EXPECT_EQ(image.ImageType(), itBMP);
    EXPECT_EQ(image.Picture().size(), QSize(30, 30));
    EXPECT_FALSE(image.Modified());

    // Without automatic display a change of record drops the picture, and nothing is shown until
    // LoadPicture is called.
    image.SetAutoDisplay(false);
    ds.First();
    EXPECT_FALSE(image.PictureLoaded());
    EXPECT_TRUE(image.Picture().isNull());
    image.LoadPicture();
    EXPECT_EQ(image.Picture().size(), QSize(40, 20));
}

TEST_F(DBImage, OneEncodingAtATime) {
    image.SetUseJPEG(true);
    image.SetUsePNG(true);
    // Turning one encoding on turns the others off, so the last call wins.
    EXPECT_FALSE(image.UseJPEG());
    EXPECT_TRUE(image.UsePNG());
    EXPECT_FALSE(image.UseZIP());
    image.SetUseZIP(true);
    EXPECT_FALSE(image.UsePNG());
    EXPECT_TRUE(image.UseZIP());
}

TEST_F(DBImage, WritesTheEditedPictureInTheChosenEncoding) {
    struct Case {
        const char* name;
        // A null pointer stands for no encoding switch at all, which stores a plain bitmap.
        void (TQKDBImage::*use)(bool);
        QByteArray start;
    };
    const Case cases[] = {
        {"plain bitmap", nullptr, "BM"},
        {"PNG", &TQKDBImage::SetUsePNG, "\x89PNG"},
        {"JPEG", &TQKDBImage::SetUseJPEG, "\xFF\xD8"},
        {"zipped bitmap", &TQKDBImage::SetUseZIP, "PK"},
    };
    for (const Case& c : cases) {
        // The three switches are cleared first, so the encoding of the previous case does not
        // carry over.
        image.SetUseJPEG(false);
        image.SetUsePNG(false);
        image.SetUseZIP(false);
        if (c.use)
            (image.*c.use)(true);
        image.SetPicture(solid(16, 8, Qt::green));
        EXPECT_TRUE(image.Modified()) << c.name;
        ds.Edit();
        image.UpdateRecord();
        ds.Post();
        const QByteArray stored = ds.FieldByName(u"Img1")->AsBytes();
        EXPECT_TRUE(stored.startsWith(c.start)) << c.name;
        QByteArray picture = stored;
        // The zipped blob is an archive, so the picture has to be taken out of its first entry
        // before it can be decoded.
        if (c.use == &TQKDBImage::SetUseZIP) {
            const auto entry = readFirstZipEntry(stored);
            ASSERT_TRUE(entry.has_value());
            EXPECT_EQ(entry->name, QStringLiteral("NoName"));
            picture = entry->data;
        }
        // JPEG does not keep exact colours, so the size is compared, which holds for every
        // encoding.
        EXPECT_EQ(QImage::fromData(picture).size(), QSize(16, 8)) << c.name;
    }
}

TEST_F(DBImage, APictureThatCannotBeEncodedLeavesTheBlob) {
    const QByteArray before = ds.FieldByName(u"Img1")->AsBytes();
    // A JPEG side can be at most 65535 pixels, and the picture below is 70000 wide.
    image.SetUseJPEG(true);
    // JPEG cannot hold a picture this wide.
    image.SetPicture(solid(70000, 1, Qt::green));
    ds.Edit();
    // The exception comes before the field is changed, so the Post that follows stores the old
    // bytes.
    EXPECT_THROW(image.UpdateRecord(), EWriteError);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"Img1")->AsBytes(), before);

    // A picture the user removed does clear the field.
    image.SetPicture(QImage());
    ds.Edit();
    image.UpdateRecord();
    ds.Post();
    EXPECT_TRUE(ds.FieldByName(u"Img1")->IsNull());
}

TEST_F(DBImage, TextFieldsAreShownAndNeverWritten) {
    QTemporaryDir dir;
    // The record holds just "w.png"; the folder object is given the parent directory and finds the
    // file under Images.
    QDir(dir.path()).mkpath(QStringLiteral("Images"));
    QFile f(QDir(dir.path()).filePath(QStringLiteral("Images/w.png")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(encoded(solid(12, 34, Qt::red), "PNG"));
    // Closing writes the buffered bytes to disk before the control reads the file.
    f.close();
    TDirectoryPictureFolder cache(dir.path());
    TQKDBImage::FolderCache = &cache;
    image.SetDataField(QStringLiteral("Nume"));
    EXPECT_EQ(image.ImageType(), itPNG);
    EXPECT_EQ(image.Picture().size(), QSize(12, 34));
    image.SetPicture(solid(5, 5, Qt::blue));
    ds.Edit();
    image.UpdateRecord();
    ds.Post();
    // The field holds a file name, so the new picture must not replace it even though UpdateRecord
    // ran.
    EXPECT_EQ(ds.FieldByName(u"Nume")->AsString(), QStringLiteral("w.png"));
}

TEST_F(DBImage, DefaultDXFFileName) {
    EXPECT_TRUE(image.DefaultDXFFileName().isEmpty());
    image.SetImageCodeDataField(QStringLiteral("Cod"));
    image.SetImageExtension(QStringLiteral("dxf"));
    EXPECT_EQ(image.DefaultDXFFileName(), QStringLiteral("W1.dxf"));
    image.SetImageFolder(QStringLiteral("Profile"));
    EXPECT_EQ(image.DefaultDXFFileName(), QStringLiteral("Profile\\W1.dxf"));
    image.SetImageFolder(QStringLiteral("Profile\\"));
    // The separator is added once, whether or not the folder already ends in a backslash.
    EXPECT_EQ(image.DefaultDXFFileName(), QStringLiteral("Profile\\W1.dxf"));
    image.SetDataField(QStringLiteral("Nume"));
    // A name in the text field wins; the second row has none and gets folder, code and extension
    // instead.
    EXPECT_EQ(image.DXFFileNameOrDefault(), QStringLiteral("w.png"));
    ds.Next();
    EXPECT_EQ(image.DXFFileNameOrDefault(), QStringLiteral("Profile\\W2.dxf"));
}

TEST_F(DBImage, ClipboardAndKeys) {
    image.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(40, 20));

    QApplication::clipboard()->setImage(solid(7, 9, Qt::yellow));
    QTest::keyClick(&image, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(image.Picture().size(), QSize(7, 9));
    EXPECT_TRUE(image.Modified());
    // Pasting also puts the dataset into edit state, so the new picture can be stored.
    EXPECT_EQ(ds.State(), DataSetState::Edit);

    // Esc gives up the edit: the field's picture again.
    QTest::keyClick(&image, Qt::Key_Escape);
    EXPECT_EQ(image.Picture().size(), QSize(40, 20));
    EXPECT_FALSE(image.Modified());

    QTest::keyClick(&image, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(image.Picture().isNull());
    // Shift+Delete cuts: the 40 x 20 picture replaces the 7 x 9 one on the clipboard.
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(40, 20));
    // Drops the pending edit, so the row still has its 40 x 20 picture for the read-only check.
    ds.Cancel();

    image.SetReadOnly(true);
    ds.First();
    QApplication::clipboard()->setImage(solid(7, 9, Qt::yellow));
    image.PasteFromClipboard();
    EXPECT_EQ(image.Picture().size(), QSize(40, 20));
}

TEST_F(DBImage, PaintsStretchedAndCentred) {
    image.SetStretch(true);
    image.SetMaintainAspectRatio(true);
    image.SetBorderWidth(5);
    const QImage shot = image.grab().toImage();
    // 40 x 20 stretched to 190 x 95, centred vertically: rows 52 to 147.
    EXPECT_GT(qRed(shot.pixel(100, 100)), 200);
    EXPECT_LT(qGreen(shot.pixel(100, 100)), 60);
    // Row 30 lies above the picture's first row, 52, so it must not be red.
    EXPECT_FALSE(qRed(shot.pixel(100, 30)) > 200 && qGreen(shot.pixel(100, 30)) < 60);
}

TEST(DBImageAlone, ShowsItsNameUntilAPictureIsLoaded) {
    TQKDBImage image;
    image.setObjectName(QStringLiteral("QKDBImage1"));
    EXPECT_FALSE(image.PictureLoaded());
    EXPECT_EQ(image.size(), QSize(105, 105));
    const QImage shot = image.grab().toImage();
    // The pixel near the corner serves as background; pixels that differ from it in rows 40 to 64,
    // around the middle of the 105-pixel height, count as text.
    const QRgb background = shot.pixel(2, 2);
    int text = 0;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 40; y < 65; ++y)
            if (shot.pixel(x, y) != background)
                ++text;
    EXPECT_GT(text, 10);
}

} // namespace
