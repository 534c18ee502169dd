-- Keys Orvo in Ardour through the host's own sidechain routing: a bus of pink noise
-- runs through Orvo, a second bus of louder noise feeds Orvo's sidechain through a
-- sidechain send, and the first bus's level is read with the key connected and not.
-- Orvo is set up (a 20 kHz low shelf whose gain the sidechain pulls down to -18 dB)
-- by its parameters, as a user would: normalised for VST3, in their own units on the
-- LV2 control ports, and for "LV2-1.5.4" by a preset holding the state block the
-- earlier LV2 build stored, as sessions and presets saved with it do.
-- Run by ardour-sidechain-check.sh, which sets ORVO_FORMAT and ORVO_SESSION.

local format = os.getenv ("ORVO_FORMAT")

AudioEngine:set_backend ("None (Dummy)", "", "")
local session = create_session (os.getenv ("ORVO_SESSION"), "keyed", 48000)
assert (session, "no session")

local function noiseBus (name, channels, level)
	local bus = session:new_audio_route (channels, channels, nil, 1, name, ARDOUR.PresentationInfo.Flag.AudioBus,
	                                     ARDOUR.PresentationInfo.max_order):front ()
	bus:set_strict_io (true)
	local noise = ARDOUR.LuaAPI.new_luaproc (session, "ACE Noise")
	assert (not noise:isnil (), "no ACE Noise")
	bus:add_processor_by_index (noise, 0, nil, true)
	ARDOUR.LuaAPI.set_processor_param (noise, 0, level)
	ARDOUR.LuaAPI.set_processor_param (noise, 1, 2) -- pink
	return bus
end

local main = noiseBus ("Main", 2, -18)
local key = noiseBus ("Key", 1, -6)

local orvo
if format == "VST3" then
	orvo = ARDOUR.LuaAPI.new_plugin (session, "Orvo", ARDOUR.PluginType.VST3, "")
else
	orvo = ARDOUR.LuaAPI.new_plugin (session, "https://kolbrith.com/plugins/orvo", ARDOUR.PluginType.LV2, "")
end
assert (not orvo:isnil (), format .. " plug-in not found")
main:add_processor_by_index (orvo, 1, nil, true)

if format == "LV2" then
	-- The factory presets are in the host's preset list, and one loads.
	local plugin = orvo:to_insert ():plugin (0)
	local listed, wanted = 0, 0
	for name in string.gmatch (os.getenv ("ORVO_PRESET_NAMES"), "[^|]+") do
		wanted = wanted + 1
		if plugin:preset_by_label (name) then
			listed = listed + 1
		end
	end
	print (string.format ("PRESETS %d of %d", listed, wanted))

	-- By control port, in parameter order: the same settings in their own units.
	local settings = { [0] = 20000, [2] = -18, [3] = 1, [6] = 12, [7] = 1, [14] = 2, [15] = 0 }
	for index, value in pairs (settings) do
		ARDOUR.LuaAPI.set_processor_param (orvo, index, value)
	end
elseif format == "VST3" then
	-- Normalised values, by parameter index: frequency 20 kHz, gain -18 dB, low shelf,
	-- mod makeup +12 dB, sidechain on, destination gain, minimum 0 %.
	local settings = { [0] = 1.0, [2] = 0.0, [3] = 1 / 6, [6] = 1.0, [7] = 1.0, [14] = 1.0, [15] = 0.0 }
	for index, value in pairs (settings) do
		ARDOUR.LuaAPI.set_processor_param (orvo, index, value)
	end
else
	local plugin = orvo:to_insert ():plugin (0)
	assert (plugin:load_preset (plugin:preset_by_uri ("urn:orvo-test:keyed-cut")), "the test preset did not load")
end

-- The host's "add sidechain", fed from the key bus by a sidechain send.
assert (main:add_sidechain (orvo), "no sidechain input")
local send = ARDOUR.LuaAPI.new_send (session, key, key:amp ()):to_send ()
local sidechainPort = orvo:to_insert ():sidechain_input ():nth (0):name ()

-- The average of 40 peak readings over 2 s, after 0.5 s to settle.
local function level ()
	ARDOUR.LuaAPI.usleep (500000)
	main:peak_meter ():reset_max ()
	local sum = 0
	for _ = 1, 40 do
		ARDOUR.LuaAPI.usleep (50000)
		sum = sum + main:peak_meter ():meter_level (0, ARDOUR.MeterType.MeterPeak)
	end
	return sum / 40
end

local unkeyed = level ()
send:output ():nth (0):connect (sidechainPort)
local keyed = level ()
send:output ():disconnect_all (nil)
local released = level ()

print (string.format ("RESULT %s unkeyed %.2f keyed %.2f released %.2f", format, unkeyed, keyed, released))

-- Last, a factory preset from the host's list sets the controls.
if format == "LV2" then
	local plugin = orvo:to_insert ():plugin (0)
	local deEsser = plugin:preset_by_label ("Vocal De-esser")
	assert (deEsser and plugin:load_preset (deEsser), "the factory preset did not load")
	ARDOUR.LuaAPI.usleep (200000)
	print (string.format ("PRESET frequency %.1f", ARDOUR.LuaAPI.get_processor_param (orvo, 0, true)))
end
close_session ()
