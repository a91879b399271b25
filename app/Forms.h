// The program's windows: each exists once, created at start in a fixed order (later windows use
// earlier ones while they are created) and kept until the program ends.
#pragma once

class Tmain;
class TFormVirhe;
class TFormSQL;
class TFormInfo;
class TLng;
class TLoginForm;
class TFormTiedosto;
class TFormPoly;
class TFormKartanTiedot;
class TFormVari;

struct TForms {
    Tmain* main = nullptr;
    TFormVirhe* FormVirhe = nullptr;
    TFormSQL* FormSQL = nullptr;
    TFormInfo* FormInfo = nullptr;
    TLng* Lng = nullptr;
    TLoginForm* LoginForm = nullptr;
    TFormTiedosto* FormTiedosto = nullptr;
    TFormPoly* FormPoly = nullptr;
    TFormKartanTiedot* FormKartanTiedot = nullptr;
    TFormVari* FormVari = nullptr;
};

TForms& Forms();
// Creates the ten windows in their fixed order.
void CreateForms();
// Frees them in the reverse order.
void DestroyForms();
