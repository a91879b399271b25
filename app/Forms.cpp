#include "app/Forms.h"

#include "app/FormVirhe.h"
#include "app/Main.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginForm.h"
#include "data/site/FormKartanTiedot.h"
#include "data/site/FormTiedosto.h"
#include "i18n/Lng.h"
#include "map/model/FormVari.h"
#include "map/tools/FormPoly.h"
#include "ui/info/FormInfo.h"

TForms& Forms() {
    static TForms forms;
    return forms;
}

void CreateForms() {
    TForms& f = Forms();
    f.main = new Tmain;
    f.FormVirhe = new TFormVirhe;
    f.FormSQL = new TFormSQL;
    f.FormInfo = new TFormInfo;
    f.Lng = new TLng;
    f.LoginForm = new TLoginForm(f.FormSQL);
    f.FormTiedosto = new TFormTiedosto;
    f.FormPoly = new TFormPoly;
    f.FormKartanTiedot = new TFormKartanTiedot;
    f.FormVari = new TFormVari;
}

namespace {
template <typename T> void Free(T*& window) {
    delete window;
    window = nullptr;
}
} // namespace

void DestroyForms() {
    TForms& f = Forms();
    Free(f.FormVari);
    Free(f.FormKartanTiedot);
    Free(f.FormPoly);
    Free(f.FormTiedosto);
    Free(f.LoginForm);
    Free(f.Lng);
    Free(f.FormInfo);
    Free(f.FormSQL);
    Free(f.FormVirhe);
    Free(f.main);
}
