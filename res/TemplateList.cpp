// SPDX-License-Identifier: MIT
// The one list of the program's dialog templates, and their lookup by template number.
#include "res/DialogTemplates.h"
#include "res/templates/AboutTemplate.h"
#include "res/templates/LaunchTargetTemplate.h"
#include "res/templates/MainWindowTemplate.h"
#include "res/templates/SettingTemplate.h"
#include "res/templates/StopQuizTemplate.h"
#include "res/templates/SuspendDelayTemplate.h"

#include <string>

namespace {

// Every template the program has. A new dialog's template is one more file in res/templates/
// and one more line here.
constexpr const DialogTemplate& (*kTemplates[])() = {
    &MainWindowTemplate,   &StopQuizTemplate, &SettingTemplate,
    &LaunchTargetTemplate, &AboutTemplate,    &SuspendDelayTemplate,
};

} // namespace

const DialogTemplate& DialogTemplateById(TemplateId id)
{
    for (const auto templateOf : kTemplates) {
        const DialogTemplate& tmpl = templateOf();
        if (tmpl.id == static_cast<int>(id))
            return tmpl;
    }
    throw DialogTemplateError("no dialog template " + std::to_string(static_cast<int>(id)));
}

const ControlTemplate* FindControl(const DialogTemplate& tmpl, int id)
{
    for (const ControlTemplate& ctl : tmpl.controls) {
        if (ctl.id == id)
            return &ctl;
    }
    return nullptr;
}

std::vector<TemplateId> RegisteredTemplateIds()
{
    std::vector<TemplateId> ids;
    for (const auto templateOf : kTemplates)
        ids.push_back(static_cast<TemplateId>(templateOf().id));
    return ids;
}
