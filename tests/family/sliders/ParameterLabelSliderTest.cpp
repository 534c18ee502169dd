/*
 * Tests ParameterLabelSlider, which pairs a slider attached to a named parameter with a caption
 * label, against a real processor's parameter tree. The fixture installs a look and feel and a
 * temporary library, then builds a knob for the q parameter sized 60 by 100 so that layout can be
 * checked by bounds. The tests cover typed-value parsing, when the value box becomes editable, and
 * how tooltips and colours set on the composite reach the slider and caption. They also cover the
 * layout for rotary and horizontal styles.
 */
#include "family/sliders/ParameterLabelSlider.h"
#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/TestLibrary.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace orvotest;

namespace
{
struct SliderFixture : ::testing::Test
{
    SliderFixture() { knob.setSize (60, 100); }

    // Returns the slider's first Label child, its text box, or nullptr when it has none.
    juce::Label* valueBox() const
    {
        for (auto* child : knob.slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                return box;

        return nullptr;
    }

    // Members are built in declaration order, so processor must precede knob, whose initializer
    // reads processor.parameters.
    InstalledLookAndFeel lookAndFeel;
    TestLibrary library;
    DynamicEqAudioProcessor processor;
    kolbrith::ParameterLabelSlider knob { "Q", "q", processor.parameters };
};
} // namespace

TEST_F (SliderFixture, TypedValuesReadACommaAsADecimalPoint)
{
    EXPECT_DOUBLE_EQ (knob.slider.getValueFromText ("2,5"), knob.slider.getValueFromText ("2.5"));
    EXPECT_NEAR (knob.slider.getValueFromText ("2,5"), 2.5, 1e-6);
    // Because every comma is read as a decimal point, no thousands separator is recognized, and
    // "1,000" yields 1.0.
    EXPECT_NEAR (knob.slider.getValueFromText ("1,000"), 1.0, 1e-6) << "every comma is a decimal point";

    // Through the attachment, on to the parameter.
    knob.slider.setValue (knob.slider.getValueFromText ("2,5"), juce::sendNotificationSync);
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("q")->load(), 2.5f, 1e-4f);
    EXPECT_EQ (knob.slider.getTextFromValue (2.5), "2.500") << "the parameter's own text";
}

TEST_F (SliderFixture, ValueBoxAcceptsTypingOnlyAfterEnableValueEditing)
{
    // By default the box only shows the value, and typing waits for enableValueEditing.
    EXPECT_FALSE (knob.slider.isTextBoxEditable());
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_FALSE (knob.slider.getVelocityBasedMode()) << "velocity only with a modifier held";
    EXPECT_EQ (knob.slider.getVelocityModeIsSwappable(), true);
    EXPECT_DOUBLE_EQ (knob.slider.getVelocitySensitivity(), 2.0);
    EXPECT_EQ (knob.slider.getVelocityThreshold(), 1);
    EXPECT_DOUBLE_EQ (knob.slider.getVelocityOffset(), 0.001);

    knob.setTooltip ("Width of the band");
    knob.enableValueEditing();
    EXPECT_TRUE (knob.slider.isTextBoxEditable());

    auto* box = valueBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getTooltip(), "Width of the band") << "the rebuilt box carries the knob's tooltip";
    // 0.707 is q's value on a fresh processor, shown with three decimals.
    EXPECT_EQ (box->getText(), "0.707");

    knob.enableValueEditing();
    EXPECT_EQ (valueBox(), box) << "a second call rebuilds nothing";
}

TEST_F (SliderFixture, TooltipGoesToKnobAndCaptionNotTheComposite)
{
    knob.setTooltip ("Width of the band");
    EXPECT_EQ (knob.getTooltip(), "");
    EXPECT_EQ (knob.slider.getTooltip(), "Width of the band");
    EXPECT_EQ (knob.label.getTooltip(), "Width of the band");
}

TEST_F (SliderFixture, CaptionSitsBelowARotaryKnobAndLeftOfAHorizontalSlider)
{
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, 0, 60, 100));
    // A rotary knob gives the slider the whole area and lays the caption across the full width, 15
    // high at y 68, inside the slider's bounds.
    EXPECT_EQ (knob.label.getBounds(), juce::Rectangle<int> (0, 68, 60, 15));
    EXPECT_EQ (knob.label.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (knob.label.getText(), "Q");

    kolbrith::ParameterLabelSlider bar ("Output", "output", processor.parameters);
    bar.slider.setSliderStyle (juce::Slider::LinearHorizontal);
    bar.enableValueEditing();
    bar.setSize (300, 20);

    // At 300 wide, the caption takes the first 85 pixels and the slider the remaining 215.
    EXPECT_EQ (bar.label.getBounds(), juce::Rectangle<int> (0, 0, 85, 20));
    EXPECT_EQ (bar.slider.getBounds(), juce::Rectangle<int> (85, 0, 215, 20));
    EXPECT_EQ (bar.label.getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (bar.slider.getTextBoxPosition(), juce::Slider::TextBoxRight);
    EXPECT_LE (bar.slider.getTextBoxWidth(), 41);
}

TEST_F (SliderFixture, ColoursSetOnTheCompositeReachKnobAndCaption)
{
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::red);
    knob.setColour (juce::Label::textColourId, juce::Colours::blue);

    EXPECT_EQ (knob.slider.findColour (juce::Slider::textBoxTextColourId), juce::Colours::red);
    EXPECT_EQ (knob.label.findColour (juce::Label::textColourId), juce::Colours::blue);
}

TEST_F (SliderFixture, AnUnknownParameterLeavesAPlainSlider)
{
    kolbrith::ParameterLabelSlider loose ("Nothing", "nosuchparameter", processor.parameters);
    // With no parameter to attach to, the text still comes out with three decimals.
    EXPECT_EQ (loose.slider.getTextFromValue (0.5), "0.500");
}
