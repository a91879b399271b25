// The attached files on the disk: the attachments folder, the names the copies are stored under,
// and the copy itself. Nothing here lets a name from the database or a settings file reach
// outside the folder.
#pragma once

#include <QString>
#include <optional>

enum class TAttachmentOwner { Customer, Place, Reservation };

// The attachments folder as tietokanta.ini ([tiedostot] polku, read now) names it, relative to the
// program folder: "files" when the key is empty or missing; none when it is absolute or leads out
// of the program folder.
std::optional<QString> AttachmentFolder(const QString& iniFile);

// The file of a stored name in the folder, for opening and deleting; none when the name is not a
// plain file name ("..", a folder part, an absolute path, empty).
std::optional<QString> AttachmentPath(const QString& folder, const QString& storedName);

// The name the file of an owner is stored under: "a" + customer + "p" + place + "v" + reservation
// + the source's own file name.
QString StoredName(const QString& customerId, const QString& placeId, const QString& reservationId,
                   const QString& sourceFile);

// Copies the source into the folder (created when missing) under the stored name, and returns the
// name it was stored under: the same file attached again replaces its copy, while a different
// file that would take an existing copy's name is stored under a free one ("name(2).pdf"). The
// copy is written under a temporary name and renamed over the target at the end, so a failed copy
// leaves an existing copy as it was. Throws EFOpenError / EInOutError when it fails.
QString StoreAttachment(const QString& source, const QString& folder, const QString& storedName);
