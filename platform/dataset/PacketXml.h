#pragma once

#include "platform/dataset/DataPacket.h"

#include <QByteArray>

namespace zr {

// The XML form of the client-dataset data packet (<DATAPACKET><METADATA>...<ROWDATA>).
// Gives the same structure as readDataPacket: field types from "fieldtype" and
// "SUBTYPE", table parameters from PARAMS, and one row per record chain when the
// packet carries "RowState" attributes and a CHANGE_LOG. A missing attribute is null.
// Values follow the packet's own forms: numbers with a "." separator, booleans
// TRUE/FALSE, dates yyyymmdd, times hh:mm:ss with optional milliseconds (hh:mm:ssmmm),
// date-times yyyymmddThh:mm:ssmmm; text memos as text, other binary fields in base64.
// Raises EDataSetError for malformed XML, values and nested fields.
DataPacket readXmlDataPacket(const QByteArray& xml);

} // namespace zr
