// The LV2 binary's entry points; everything else lives in the Orvo library.
#include "OrvoLv2Plugin.h"
#include "OrvoLv2Ui.h"

extern "C"
{
    LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
    {
        return OrvoLv2Plugin::getDescriptor (index);
    }

    LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
    {
        return index == 0 ? OrvoLv2Ui::getDescriptor() : nullptr;
    }
}
