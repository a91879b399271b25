/*
 * Keeps a fixed table of default texts keyed by the BuiltInStringId numbers, plus one optional
 * replacement source. BuiltInString asks the source first and falls back to the table when no
 * source is set or it answers a null QString. An empty but non-null answer is used as it is.
 */
#include "base/BuiltInStrings.h"

#include <map>
#include <vector>

namespace {
const std::map<int, const char*>& Defaults() {
    static const std::map<int, const char*> texts = {
        {SMsgDlgOK, "OK"},
        {SMsgDlgCancel, "Cancel"},
        {SMsgDlgYes, "&Yes"},
        {SMsgDlgNo, "&No"},
        {SMsgDlgInformation, "Information"},
        {SMsgDlgError, "Error"},
        {SMsgDlgConfirm, "Confirm"},
        {SMsgDlgWarning, "Warning"},
        {SPrintDialogTitle, "Print"},
        {SOpenDialogTitle, "Open"},
        {SSaveDialogTitle, "Save As"},
        {SSelectFolderTitle, "Select Directory"},
        {SColorDialogTitle, "Color"},
    };
    return texts;
}

std::function<QString(int)>& Source() {
    static std::function<QString(int)> source;
    return source;
}
} // namespace

QString DefaultBuiltInString(int id) {
    const auto it = Defaults().find(id);
    // An unknown id gives a null QString; defaults are capped at 1024 characters.
    return it == Defaults().end() ? QString() : QString::fromUtf8(it->second).left(1024);
}

QString BuiltInString(int id) {
    if (Source()) {
        const QString text = Source()(id);
        if (!text.isNull()) return text;
    }
    return DefaultBuiltInString(id);
}

void SetBuiltInStringSource(std::function<QString(int)> source) { Source() = std::move(source); }

const std::vector<int>& BuiltInStringIds() {
    // Built once from the map's keys, which std::map keeps in ascending order.
    static const std::vector<int> ids = [] {
        std::vector<int> all;
        for (const auto& [id, text] : Defaults()) all.push_back(id);
        return all;
    }();
    return ids;
}
