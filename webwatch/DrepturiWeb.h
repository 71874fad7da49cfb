#pragma once

#include <QByteArray>
#include <QString>

namespace zr {

// The key and validity prefix of the users' Rights blobs: settings of the server, equal to those
// of the user administration that writes the blobs; none is built in.
struct TCheieDrepturi {
    QString Cheie;
    QString Prefix;
};

// Right ADrept of a user from the enciphered Rights blob: granted when the deciphered text starts
// with the prefix and holds "1" at position ADrept + prefix length. AUserName is not used.
bool AreDreptDinBlob(const QString& AUserName, int ADrept, const QByteArray& ABlob,
                     const TCheieDrepturi& ACheie);

} // namespace zr
