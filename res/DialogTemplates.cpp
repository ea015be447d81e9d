// The program's dialog templates as data: controls with their ids, texts and dialog-unit layout.
#include "ui/DialogTemplate.h"

#include "ui/Fonts.h"

namespace {

constexpr unsigned kButton = StyleTabStop;

// 102: the main window.
const DialogTemplate kMainWindow{
    102,
    "Korvalen!! v2.1.2",
    kDialogFace,
    9,
    227,
    117,
    {
        {1026, ControlKind::Static, "23:00:50", 0, 0, 227, 36, StyleCenter},
        {1035, ControlKind::Static, "", 8, 35, 86, 25, StyleCenter},
        {1034, ControlKind::Static, "", 95, 35, 132, 25, StyleCenter},
        {1036, ControlKind::Static, "", 8, 58, 86, 18, StyleCenter},
        {1037, ControlKind::Static, "", 107, 60, 63, 18, StyleNone},
        {1027, ControlKind::Static, "曲リスト", 1, 78, 162, 38, StyleNone},
        {1056, ControlKind::PushButton, "SNOOZE", 23, 82, 79, 23, kButton},
        {1057, ControlKind::PushButton, "STOP", 123, 82, 79, 23, kButton},
        {1024, ControlKind::PushButton, "省電力モード", 169, 81, 51, 14, kButton},
        {1023, ControlKind::PushButton, "設定", 169, 98, 24, 14, kButton},
        {1020, ControlKind::PushButton, "終了", 196, 98, 24, 14, kButton},
    },
};

// 131: the stop quiz. The answer box comes first so that it gets the focus.
const DialogTemplate kStopQuiz{
    131,
    "アラーム停止画面",
    kDialogFace,
    9,
    225,
    123,
    {
        {1039, ControlKind::Edit, "", 65, 76, 90, 14, StyleBorder | StyleAutoHScroll | StyleTabStop},
        {1, ControlKind::DefPushButton, "解答!!", 36, 102, 50, 14, kButton},
        {2, ControlKind::PushButton, "ｷｬﾝｾﾙ", 130, 102, 50, 14, kButton},
        {1038, ControlKind::Static, "", 32, 23, 151, 40, StyleCenter | StyleCenterImage},
    },
};

const DialogTemplate kUnknown{0, "", kDialogFace, 9, 0, 0, {}};

} // namespace

const DialogTemplate& DialogTemplateById(int id)
{
    switch (id) {
    case 102: return kMainWindow;
    case 131: return kStopQuiz;
    default: return kUnknown;
    }
}
