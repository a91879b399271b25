// Who is logged in, with the rights read at login; kept for the whole run.
#pragma once

struct TLoginRecord {
    int CurrentUserId = 0;
    bool LoggedIn = false;
    int CurrentUserAdmin = 0; // 1: may manage employees
    int CurrentUserWrite = 0; // 1: may edit places on the map
};

TLoginRecord& CurrentLogin();
