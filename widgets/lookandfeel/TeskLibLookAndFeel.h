#pragma once

#include "widgets/panels/Panel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tesk
{
/** Accepted by drawGenericComponentBackground(); the flat style ignores it. */
enum class GenericBackgroundEmbossDirection
{
    none,
    up,
    down
};

/**
    The widget library's look and feel: one embedded typeface for all text, flat rounded
    element backgrounds in the theme's element or accent colour, thin rounded scroll
    bars, filled-triangle arrows. It draws only with colour identifiers; a theme fills
    them in.
*/
class TeskLibLookAndFeel : public juce::LookAndFeel_V4, public Panel::LookAndFeelMethods
{
public:
    TeskLibLookAndFeel() = default;

    /** Every font of the library: the embedded face at size × 1.6, slightly tightened. */
    static juce::Font makeFont (float size);

    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
    juce::Path getTickShape (float height) override;
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor) override;
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;
    juce::BorderSize<int> getLabelBorderSize (juce::Label& label) override;
    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border) override;

    void drawPanelBackground (juce::Graphics& g, juce::Rectangle<int> area, juce::Component& component) override;

    /** The element background of buttons and combo boxes: accent colour when on,
        element colour otherwise, brighter when highlighted, disabled colours when not
        enabled; outlined in the border colour. */
    void drawGenericComponentBackground (juce::Graphics& g, juce::Component& component, juce::Rectangle<float> area,
                                         bool enabled, bool on, bool highlighted,
                                         GenericBackgroundEmbossDirection emboss
                                         = GenericBackgroundEmbossDirection::none);

    /** Corner radius of every element background. */
    float cornerSize = 2.5f;

protected:
    /** The family's arrows and grips are filled triangles. */
    static void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TeskLibLookAndFeel)
};
} // namespace tesk
