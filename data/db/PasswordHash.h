// Employee passwords are kept as Argon2id hashes, never as the passwords themselves.
#pragma once

#include <QString>

QString HashPassword(const QString& password);
bool VerifyPassword(const QString& hash, const QString& password);
// Whether a stored value is a hash made by HashPassword.
bool IsPasswordHash(const QString& stored);
