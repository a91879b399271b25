/*
 * Sends the map picture's status keys and error keys to the program's loading line and error box,
 * translating each key before it is shown.
 */
#include "map/model/ImageMessages.h"

#include "i18n/MessageTable.h"
#include "map/image/RotImage.h"
#include "ui/controls/Messages.h"

void ConnectImageMessages(TRotImage& image) {
    image.OnStatus = [](const std::string& key) {
        // An empty key clears the line.
        ShowLoadingMessage(key.empty() ? QString() : Translate(QString::fromStdString(key)));
    };
    image.OnError = [](const std::string& key) { ShowError(Translate(QString::fromStdString(key))); };
}
