/*
 * Creates, recognises and deletes the private folders of sessions. A name's fixed pattern is what
 * ties these steps together: createSessionFolder() draws names until one is free, and the cleanup
 * of a root deletes only folders whose names match. Deletion works from the innermost entries
 * outwards and throws at the first one that stays.
 */
#include "platform/web/WebSessionFolder.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace zr {

// 17 digits of time, two letters and a digit make 20 characters. The pattern in
// isSessionFolderName() must change along with this, or the cleanup would overlook new folders.
QString sessionFolderName(const QDateTime& moment) {
    QRandomGenerator* g = QRandomGenerator::global();
    QString name = moment.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    // bounded(25) gives 0 to 24, so the last letter is 'y'; bounded(9) likewise ends at '8'.
    name += QChar(u'a' + g->bounded(25));
    name += QChar(u'a' + g->bounded(25));
    name += QChar(u'0' + g->bounded(9));
    return name;
}

bool isSessionFolderName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{17}[a-y]{2}[0-8]$"));
    return re.match(name).hasMatch();
}

QString createSessionFolder(const QString& root, QString* folderName) {
    QDir dir(root);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        throw EInOutError(QStringLiteral("Cannot create the folder ") + root);
    // mkdir fails on an existing name, so two sessions can never share a folder.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Each attempt takes a new time and suffix; one millisecond alone offers 25 * 25 * 9 =
        // 5625 names. A root that cannot be written to fails all attempts and ends in the
        // exception.
        const QString name = sessionFolderName(QDateTime::currentDateTime());
        if (dir.mkdir(name)) {
            if (folderName)
                *folderName = name;
            return dir.absoluteFilePath(name) + u'/';
        }
    }
    throw EInOutError(QStringLiteral("Cannot create a session folder in ") + root);
}

namespace {

void removeEntries(const QString& path) {
    QDir dir(path);
    // Listing a folder needs read permission, and removing its entries needs write and execute
    // permission on the folder itself.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner);
    // Hidden and System bring in dot files and broken links; an entry left out here would make the
    // later rmdir fail.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        // A link to a folder is unlinked like a file, so the tree it points to stays untouched.
        if (fi.isDir() && !fi.isSymLink()) {
            removeEntries(fi.absoluteFilePath());
            if (!dir.rmdir(fi.fileName()))
                throw EInOutError(QStringLiteral("File '%1' can not be deleted.\r\nError code %2")
                                      .arg(fi.absoluteFilePath())
                                      .arg(errno));
            continue;
        }
        const QByteArray local = QFile::encodeName(fi.absoluteFilePath());
        if (::unlink(local.constData()) == 0)
            continue;
        QFile::setPermissions(fi.absoluteFilePath(), fi.permissions() | QFileDevice::WriteOwner);
        if (::unlink(local.constData()) != 0)
            throw EInOutError(QStringLiteral("File '%1' can not be deleted.\r\nError code %2")
                                  .arg(fi.absoluteFilePath())
                                  .arg(errno));
    }
}

} // namespace

// A path that is not a folder is ignored as well.
void removeFolderTree(const QString& path) {
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isDir())
        return;
    removeEntries(fi.absoluteFilePath());
    if (!QDir().rmdir(fi.absoluteFilePath()))
        throw EInOutError(QStringLiteral("File '%1' can not be deleted.\r\nError code %2")
                              .arg(fi.absoluteFilePath())
                              .arg(errno));
}

int removeStaleSessionFolders(const QString& root) {
    QDir dir(root);
    if (!dir.exists())
        return 0;
    int n = 0;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!isSessionFolderName(name))
            continue;
        // An exception ends the sweep, so folders not yet reached stay.
        removeFolderTree(dir.absoluteFilePath(name));
        ++n;
    }
    return n;
}

} // namespace zr
