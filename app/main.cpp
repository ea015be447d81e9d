#include "app/AlarmApp.h"
#include "app/SessionPlatform.h"

int main(int argc, char** argv)
{
    // Before the application object picks its platform.
    choosePlatformForSession();
    CAlarmApp app(argc, argv);
    return app.InitInstance();
}
