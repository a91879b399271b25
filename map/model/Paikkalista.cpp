/*
 * Keeps a map's places as pointers in the order they were added. The list deletes them on
 * destruction or RemoveById only when it owns them, so a selection listing the same places can go
 * away without freeing them. Id lookups scan the list.
 */
#include "map/model/Paikkalista.h"

#include <algorithm>

TPaikkalista::~TPaikkalista() {
    if (owns_)
        for (TPaikka* p : items_)
            delete p;
}

TPaikka* TPaikkalista::Find(int id) const {
    for (TPaikka* p : items_)
        if (p->Id == id) return p;
    return nullptr;
}

void TPaikkalista::Add(TPaikka* place) {
    place->SetShowLabel(ShowLabels);
    // An id below 1 takes NewPlaceId's number, or 1 when there is no callback or it returns below
    // 1 (a return of 0 gives id 1 and the name "1").
    if (place->Id < 1) {
        place->SetId(NewPlaceId ? NewPlaceId() : 1);
        if (place->Id < 1) place->SetId(1);
        place->PlaceName = place->IdText();
    }
    items_.push_back(place);
}

void TPaikkalista::RemoveById(int id) {
    const auto it = std::find_if(items_.begin(), items_.end(), [id](TPaikka* p) { return p->Id == id; });
    if (it == items_.end()) return;
    TPaikka* place = *it;
    items_.erase(it);
    if (owns_) delete place;
}

void TPaikkalista::RemoveAll(const TPaikkalista& list) {
    // The ids first: the given list may refer to the very places this one frees.
    std::vector<int> ids;
    for (TPaikka* p : list.Items())
        ids.push_back(p->Id);
    for (int id : ids)
        RemoveById(id);
}

// Drops every copy of the pointer but never deletes the place, even in an owning list.
void TPaikkalista::Remove(TPaikka* place) {
    items_.erase(std::remove(items_.begin(), items_.end(), place), items_.end());
}

void TPaikkalista::ClearStates() {
    for (TPaikka* p : items_) {
        p->SetReserved(false);
        p->SetPaid(false);
        p->SetPartlyPaid(false);
    }
}

void TPaikkalista::SetShowLabels(bool b) {
    if (b == ShowLabels) return;
    ShowLabels = b;
    for (TPaikka* p : items_)
        p->SetShowLabel(b);
    // Only a real change clears PlacementValid.
    PlacementValid = false;
}

void TPaikkalista::SortById() {
    // Stable, so places with equal ids keep their current order.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TPaikka* a, const TPaikka* b) { return a->Id < b->Id; });
}
