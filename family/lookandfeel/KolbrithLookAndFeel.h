#pragma once

#include "widgets/lookandfeel/TeskLibLookAndFeel.h"

namespace kolbrith
{
/**
    The look and feel of the family's editors: the library's, plus the theme loader. One
    instance is shared by every open editor; loading a theme fills its colour table,
    which every component reads through findColour().
*/
class KolbrithLookAndFeel : public tesk::TeskLibLookAndFeel
{
public:
    KolbrithLookAndFeel() = default;

    /** Loads a built-in theme ("Default", "Light" or "Neon", case-sensitive), resolves
        every theme key into the colour table and derives the JUCE, toast and library
        colours from them. An unknown name leaves every theme colour at its fallback.
        Problems go to the log; loading always completes. Repaints nothing. */
    void loadTheme (const juce::String& name);

    /** As loadTheme(), with the theme document given as text; the built-in themes go
        through it too. */
    void loadThemeText (const juce::String& name, const juce::String& json);

    /** Loads the theme the settings name ("theme", "Default" when absent) and tells the
        editor and all its children, so that everything repaints in it. */
    void applyTheme (juce::Component& editor, const juce::PropertiesFile& settings);

    /** Resolves one dotted key ("slider.knob") against the current theme, logging a
        problem and returning its fallback colour when it cannot. */
    juce::Colour getThemeColour (const juce::String& key) const;

    /** An opaque colour from exactly six hexadecimal digits; orange, logged, otherwise. */
    static juce::Colour parseThemeColour (const juce::String& text);

    const juce::String& getCurrentThemeName() const noexcept { return currentThemeName; }

    /** The theme identifiers with their keys, in the order loadTheme() resolves them. */
    struct ThemeKey
    {
        int colourId;
        const char* key;
    };

    static const std::vector<ThemeKey>& getThemeKeys();

    //==============================================================================
    void drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;
    int getTreeViewIndentSize (juce::TreeView& treeView) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

    /** One linear-slider thumb in a 17 × 17 area; which is −1 for a minimum, 1 for a
        maximum and 0 for a single thumb, whose grip shows both arrows. */
    void drawSliderThumb (juce::Graphics& g, juce::Slider& slider, juce::Rectangle<float> area, int which);

    /** The knob's centre in every rotary slider, whatever the slider's size. */
    static constexpr float knobCentreX = 30.0f, knobCentreY = 33.0f;

private:
    juce::String currentThemeName;
    juce::var theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolbrithLookAndFeel)
};
} // namespace kolbrith
