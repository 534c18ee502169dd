/*
 * Draws a panel through whichever look and feel implements Panel::LookAndFeelMethods and mirrors
 * the component's name into titleLabel by listening to its own name changes. resized() places the
 * title, then calls layoutContent().
 */
#include "Panel.h"

#include "widgets/lookandfeel/TeskColourIds.h"

namespace tesk
{
Panel::Panel()
{
    addAndMakeVisible (titleLabel);
    // getLabelFont() scales the 19-unit height again when the label is drawn.
    titleLabel.setFont (getLookAndFeel().getLabelFont (titleLabel).withHeight (19.0f));
    titleLabel.setJustificationType (juce::Justification::topLeft);
    titleLabel.setText (getName(), juce::dontSendNotification);

    // The panel listens to itself, so setName() reaches componentNameChanged().
    addComponentListener (this);
    setOpaque (true);
    setBufferedToImage (true);
}

Panel::~Panel()
{
    removeComponentListener (this);
}

void Panel::paint (juce::Graphics& g)
{
    // A look and feel without the methods draws no background.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawPanelBackground (g, getLocalBounds(), *this);

    if (getName().isNotEmpty())
    {
        g.setColour (findColour (isEnabled() ? ColourIds::textColourId : ColourIds::disabledTextColourId));
        g.fillRect (margin, separatorY, getWidth() - 2 * margin, 1);
    }
}

void Panel::resized()
{
    titleLabel.setBounds (margin, 10, getWidth() - margin, 30);
    layoutContent();
}

void Panel::componentNameChanged (juce::Component&)
{
    titleLabel.setText (getName(), juce::dontSendNotification);
    repaint(); // the separator comes and goes with the name
}
} // namespace tesk
