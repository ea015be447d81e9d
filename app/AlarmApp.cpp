#include "app/AlarmApp.h"

CAlarmApp::CAlarmApp(int& argc, char** argv)
    : m_app(argc, argv)
{
}

int CAlarmApp::InitInstance()
{
    return 0;
}
