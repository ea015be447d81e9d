#include "app/AlarmApp.h"

int main(int argc, char** argv)
{
    CAlarmApp app(argc, argv);
    return app.InitInstance();
}
