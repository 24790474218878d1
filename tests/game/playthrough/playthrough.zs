# The whole game, played the way a child would: boot, preloader, play, title, credits and
# back, then the three levels one after another through the level select until the game is
# done. Every screen is checked with expect and photographed into the working folder.
#
# The clock is fixed (one tick = 1/30 s), so the waits below are exact: they let a transition
# or an animation end before the screen is checked. A new screen is there while the first
# half of a transition still covers it; the second half then takes at most 21 ticks. Each
# wait after a transition is followed by checks that both halves are hidden again, so a
# transition made longer fails here instead of spoiling a picture.
# Before most pictures the pointer is parked in a corner that no button covers, so that the
# picture shows the buttons' normal look.

# --- boot and preloader ------------------------------------------------------------------
until preloader max 60
expect preloader visible
expect preloader/bar visible
expect preloader/bar/fill visible
expect preloader/playButton count 0
wait 20
shot 01_preloader_loading.png
# The bar fills for its 2 s, then the play button pops up in its place.
until preloader/playButton max 300
wait 30
expect preloader/playButton visible
expect preloader/playButton frame 1
shot 02_preloader_play.png
click preloader/playButton

# --- title (shown first, without a transition) -------------------------------------------
until @Tts max 30
expect preloader count 0
expect game visible
expect title visible
# Its six buttons grow from nothing in half a second.
wait 30
expect title/logo_button visible
expect title/next_button visible
expect title/credits_button visible
expect title/more_games_button visible
expect title/Music visible
expect title/Music frame 1
expect title/Music2 visible
expect title/Music2 frame 1
expect transition/start_animation hidden
expect transition/end_animation hidden
shot 03_title.png

# --- credits and back (curtains in, bubbles out) ------------------------------------------
click title/credits_button
until @Credits max 60
# The screen changes while the curtains cover it.
expect transition/start_animation visible
shot 04_transition_curtains.png
wait 40
expect transition/start_animation hidden
expect transition/end_animation hidden
expect credits visible
expect @Tts count 0
expect credits/back_button visible
expect credits/logo_button visible
expect credits/Music visible
expect credits/Music2 visible
move 20 740
wait 2
shot 05_credits.png
# Music and sounds off here: the title's toggles show it when it is made again.
click credits/Music
wait 2
expect credits/Music frame 2
click credits/Music2
wait 2
expect credits/Music2 frame 2
click credits/back_button
until @Tts max 60
expect transition/start_animation visible
shot 06_transition_bubbles.png
wait 40
expect transition/end_animation hidden
expect @Credits count 0
expect title visible
expect title/next_button visible
expect title/Music frame 2
expect title/Music2 frame 2
move 20 740
wait 2
shot 07_title_again.png
click title/Music
wait 2
expect title/Music frame 1
click title/Music2
wait 2
expect title/Music2 frame 1

# --- level select, first visit: level 1 unlocks -------------------------------------------
click title/next_button
until @MyLevelSelect max 60
wait 5
# All locked until the curtains have opened; then level 1 plays its unlock.
expect level_select visible
expect @MyLevelChoice count 3
expect level1 frame 2
expect level2 frame 2
expect level3 frame 2
wait 40
expect level1/lockAnimation visible
shot 08_level_select_unlocking.png
until level1/level_button max 120
expect level1 frame 1
expect level2 frame 2
expect level3 frame 2
# the card that opened last sends out its halo for 18 ticks
wait 20
move 20 740
wait 2
shot 09_level_select_level1.png

# --- level 1: treatment, played step by step with the tools ---------------------------------
# Each step: pick the tool on the tray (its arrow bounces while it waits), do what the hint
# shows, wait for the treatment's animation (its length in ticks, plus a few for the step to
# change), and check that the body went on to the next step's frame.
click level1/level_button
until treatment max 60
until idle
expect @MyLevelSelect count 0
expect treatment/body frame 1
expect treatment/buttonGroup/pre_stersb visible
expect treatment/buttonGroup/pre_dus hidden
expect treatment/mouse hidden
move 20 740
wait 2
shot 10_treatment_01_mud.png
# 1: the towel wipes two splashes of mud, in either order; the towel shows in the hand
click treatment/buttonGroup/stersb_stersb1_stersb2_stersb3
wait 2
expect treatment/mouse/cursor_stersb1_stersb2_stersb3 visible
expect treatment/body/hint_stersb2 visible
click treatment/body/stersb2_1_clickNextB
wait 2
expect treatment/body/stersb2_1_clickNextB hidden
expect treatment/body frame 1
click treatment/body/stersb1_1_clickNextB
wait 4
expect treatment/body frame 2
# 2: the towel wipes the mud smudges off her face by real strokes
click treatment/buttonGroup/stersb_stersb1_stersb2_stersb3
wait 2
expect treatment/mouse/cursor_stersb1_stersb2_stersb3 visible
expect treatment/body/hint_stersb3 visible
move 20 740
wait 2
shot 10_treatment_02_face_dirty.png
# a few strokes over the middle of her face are not enough: the step stays
scribble treatment/body/hint_stersb3 in 12 hold
shot 10_treatment_02_face_midstroke.png
up
wait 60
expect treatment/body frame 2
# the whole face scrubbed: the step ends 1.5 s after the last smudge is gone
scribble treatment/body/stersb3_1_colorErase in 60
move 20 740
wait 2
expect treatment/body frame 2
shot 10_treatment_02_face_clean.png
wait 50
expect treatment/body frame 3
move 20 740
wait 2
shot 10_treatment_03_shower.png
# 3: the shower over her hair; the zone answers only once the shower is in hand
click treatment/body/zone_dus1
wait 4
expect treatment/body/dus1_1_animZoneB hidden
click treatment/buttonGroup/dus_dus1_dus2
wait 2
expect treatment/mouse/cursor_dus1 visible
click treatment/body/zone_dus1
wait 30
expect treatment/mouse hidden
shot 10_treatment_03_showering.png
wait 36
expect treatment/body frame 4
# 4: shampoo: pick the bottle on the tray, then tap the bottle beside her head
click treatment/buttonGroup/sampon_sampon1
wait 2
click treatment/body/sampon1_1_clickAnimB
wait 20
shot 10_treatment_04_shampoo.png
wait 30
expect treatment/body frame 5
# 5: no tool: press her hair to scrub the shampoo into foam; the scrubbing hand shows at once
expect treatment/mouse/cursor_bule1 visible
click treatment/body/hint_bule1
wait 24
shot 10_treatment_05_scrub.png
wait 34
expect treatment/body frame 6
# 6: the sponge brings bath bubbles up wherever it goes; the bar fills as they come
expect treatment/body/i_bubbles hidden
click treatment/buttonGroup/stersb_stersb1_stersb2_stersb3
wait 2
expect treatment/mouse/cursor_stersb1_stersb2_stersb3 visible
expect treatment/body/hint_stersb1 visible
expect treatment/body/progBar_stersb1 visible
expect treatment/body/i_bubbles visible
# a quick zigzag down the middle brings up only some of them: the step stays
scribble treatment/body/i_bubbles in 44 hold
shot 10_treatment_06_bubbles_midstroke.png
up
wait 40
expect treatment/body frame 6
# four quick strokes down the bath, between and beside the first ones, bring up the rest; the
# picture is taken before the step ends 1 s after nine tenths are up (the strokes and the wait
# take less than that)
stroke treatment/body/i_bubbles@0.08,0.1 treatment/body/i_bubbles@0.08,0.88 treatment/body/i_bubbles@0.31,0.88 treatment/body/i_bubbles@0.31,0.1 treatment/body/i_bubbles@0.71,0.1 treatment/body/i_bubbles@0.71,0.88 treatment/body/i_bubbles@0.92,0.88 treatment/body/i_bubbles@0.92,0.1 in 3
move 20 740
wait 2
expect treatment/body frame 6
shot 10_treatment_06_bubbles_up.png
wait 40
expect treatment/body frame 7
# 7: the shower sweeps the bubbles away, then a tap on her hair rinses the foam out
expect treatment/body/i_bubbles visible
click treatment/buttonGroup/dus_dus1_dus2
wait 2
expect treatment/mouse/cursor_dus1 visible
expect treatment/body/progBar_dus1 visible
scribble treatment/body/i_bubbles in 44 hold
shot 10_treatment_07_rinse_bubbles_midstroke.png
up
wait 10
expect treatment/buttonGroup/pre_dus hidden
scribble treatment/body/i_bubbles in 120
move 20 740
wait 40
shot 10_treatment_07_bubbles_gone.png
expect treatment/buttonGroup/pre_dus visible
# the same shower again, for the foam
click treatment/buttonGroup/dus_dus1_dus2
wait 2
expect treatment/mouse/cursor_dus1 visible
click treatment/body/zone_dus2
wait 24
shot 10_treatment_07_rinse.png
wait 42
expect treatment/body frame 8
# 8: the green towel rubs her hair as soon as it is picked
click treatment/buttonGroup/stersgreen_stersgreen1
wait 30
shot 10_treatment_08_towel.png
wait 36
expect treatment/body frame 9
# 9: the make-up brush paints a face mask on; the colour builds up under it, then it sets
expect treatment/buttonGroup/pre_pensula visible
click treatment/buttonGroup/pensula_pensula1
wait 2
expect treatment/mouse/cursor_pensula1 visible
expect treatment/body/hint_pensula1 visible
expect treatment/body/progBar_pensula1 visible
# the middle of her face first (a pixel counts as soon as any colour shows on it), then all of it
scribble treatment/body/hint_pensula1/ring in 6 hold
shot 10_treatment_09_mask_midstroke.png
up
expect treatment/body/masca_2_animNext frame 1
scribble treatment/body/pensula1_1_colorInc in 40
move 20 740
wait 2
expect treatment/body frame 9
shot 10_treatment_09_mask_on.png
# it sets by itself: cucumber slices on her eyes while the clock goes round
until treatment/body/masca_2_animNext/cucumber1 max 120
wait 12
shot 10_treatment_09_mask_sets.png
until treatment/body/stersb1_1_colorEraseA_startV_preV max 90
expect treatment/body frame 10
# 10: the sponge wipes the mask off, a little more with every pass
expect treatment/body/stersb1_1_colorEraseA_startV_preV visible
click treatment/buttonGroup/stersb_stersb1_stersb2_stersb3
wait 2
expect treatment/mouse/cursor_stersb1_stersb2_stersb3 visible
expect treatment/body/progBar_stersb1 visible
scribble treatment/body/hint_stersb1/ring in 6 hold
shot 10_treatment_10_wipe_midstroke.png
up
wait 30
expect treatment/body frame 10
scribble treatment/body/stersb1_1_colorEraseA_startV_preV in 90
move 20 740
wait 2
expect treatment/body frame 10
shot 10_treatment_10_wiped.png
wait 60
expect treatment/body frame 11
# 11: comb: pick the comb, then draw down her hair along the dotted way, top to bottom
click treatment/buttonGroup/perie_perie1
wait 2
expect treatment/body/hint_perie1 visible
# drawn the wrong way (bottom to top) it does nothing
stroke treatment/body/zone_perie1@0.5,0.98 treatment/body/zone_perie1@0.5,0.02 in 8
wait 4
expect treatment/body frame 11
expect treatment/body/perie1_1_lineAnimB hidden
stroke treatment/body/zone_perie1@0.5,0.02 treatment/body/zone_perie1@0.45,0.5 treatment/body/zone_perie1@0.5,0.98 in 8
wait 16
shot 10_treatment_11_comb.png
wait 34
expect treatment/body frame 12
# 12: scissors: a tap on the tips at either side trims both
click treatment/buttonGroup/foarfeca_foarfeca1
wait 2
click treatment/body/zone_foarfeca1#2
wait 24
shot 10_treatment_12_trim.png
wait 34
expect treatment/body frame 13
# 13: no tool: tap the dryer on its hook; the clock runs while it blows
click treatment/body/zone_bigback1
wait 50
shot 10_treatment_13_blowdry.png
wait 74
expect treatment/body frame 14
# 14: no tool: stroke down the other side of her hair to make it shine
expect treatment/body/hint_brush1 visible
stroke treatment/body/zone_brush1@0.5,0.02 treatment/body/zone_brush1@0.5,0.98 in 12
wait 20
shot 10_treatment_14_shine.png
wait 28
expect treatment/body frame 15
# 15: blush, one cheek and then the other: two nested steps of one drawer action
expect treatment/body/blush1_1_drawer frame 1
click treatment/buttonGroup/pensula_pensula1
wait 2
expect treatment/mouse/cursor_pensula1 visible
expect treatment/body/blush1_1_drawer/hint_pensula1 visible
scribble treatment/body/blush1_1_drawer/pensula1_1_colorInc in 6 hold
shot 10_treatment_15_blush_left_midstroke.png
up
scribble treatment/body/blush1_1_drawer/pensula1_1_colorInc in 30
wait 8
scribble treatment/body/blush1_1_drawer/pensula1_1_colorInc in 6
move 20 740
wait 56
expect treatment/body frame 15
expect treatment/body/blush1_1_drawer frame 2
# the second cheek: the brush is picked again
click treatment/buttonGroup/pensula_pensula1
wait 2
expect treatment/mouse/cursor_pensula1 visible
scribble treatment/body/blush1_1_drawer/pensula1_2_colorInc in 30
wait 8
scribble treatment/body/blush1_1_drawer/pensula1_2_colorInc in 6
move 20 740
wait 2
expect treatment/body frame 15
shot 10_treatment_15_blush_done.png
wait 54
expect treatment/body frame 16
# 16: the wand paints glitter on both cheeks by real strokes; the wand shows in the hand
click treatment/buttonGroup/glitz_glitz1_glitz2
wait 2
expect treatment/mouse/cursor_glitz1_glitz2 visible
scribble treatment/body/hint_glitz1 in 12 hold
shot 10_treatment_16_cheeks_midstroke.png
up
wait 60
expect treatment/body frame 16
# (a quick one: the picture comes before the step ends, 1.5 s after nine tenths show)
scribble treatment/body/glitz1_1_colorBasic in 30
move 20 740
wait 2
expect treatment/body frame 16
shot 10_treatment_16_cheeks_done.png
wait 50
expect treatment/body frame 17
# 17: the glitter wand over her hair, then the finale plays by itself
click treatment/buttonGroup/glitz_glitz1_glitz2
wait 2
expect treatment/mouse/cursor_glitz1_glitz2 visible
click treatment/body/zone_glitz2
wait 54
expect treatment/body/shine_2_animNext visible
wait 40
move 20 740
wait 2
shot 10_treatment_17_done.png
# the last step is done: the unit moves on by itself three seconds later
expect treatment/body frame 17
until @MyLevelSelect max 150
# The treatment leaves behind the heart.
expect transition/start_animation visible
shot 11_transition_heart.png

# --- level select, second visit: level 1 open at once, level 2 unlocks ---------------------
wait 5
expect level1 frame 2
expect level2 frame 2
until level1/level_button max 60
expect level2 frame 2
expect level3 frame 2
until level2/level_button max 120
expect level1 frame 1
expect level3 frame 2
# the card that opened last sends out its halo for 18 ticks
wait 20
move 20 740
wait 2
shot 12_level_select_level2.png

# --- level 2: make-up ---------------------------------------------------------------------
click level2/level_button
until makeup max 60
wait 40
expect makeup visible
expect transition/end_animation hidden
expect makeup/next_button visible
move 20 740
wait 2
shot 13_makeup.png
# She starts with her bare lips, her own lashes and eye colour; one look of each category.
expect makeup/char/item_32_1_1 visible
expect makeup/char/item_7_1_1 visible
expect makeup/char/item_13_1_1 visible
expect makeup/char/item_3_1_1 hidden
click makeup/cat_2
wait 2
expect makeup/item_btns frame 2
click makeup/item_btns/item_3_1
expect makeup/char/item_3_1_1 visible
expect makeup/char/item_32_1_1 hidden
click makeup/item_btns/item_5_1
expect makeup/char/item_5_1_1 visible
expect makeup/char/item_3_1_1 hidden
click makeup/subclickbut
wait 2
expect makeup/item_btns frame 1
click makeup/cat_3
wait 2
click makeup/item_btns/item_10_1
expect makeup/char/item_10_1_1 visible
expect makeup/char/item_7_1_1 hidden
click makeup/subclickbut
wait 2
click makeup/cat_4
wait 2
click makeup/item_btns/item_14_1
expect makeup/char/item_14_1_1 visible
expect makeup/char/item_13_1_1 hidden
click makeup/subclickbut
wait 2
click makeup/cat_5
wait 2
click makeup/item_btns/item_21_1
expect makeup/char/item_21_1_1 visible
click makeup/subclickbut
wait 2
click makeup/cat_6
wait 2
click makeup/item_btns/item_30_1
expect makeup/char/item_30_1_1 visible
move 20 740
wait 2
shot 13_makeup_done.png
click makeup/subclickbut
wait 2
click makeup/next_button
until @MyLevelSelect max 60

# --- level select, third visit: levels 1 and 2 open at once, level 3 unlocks -----------------
wait 5
expect level3 frame 2
until level2/level_button max 60
expect level1 frame 1
expect level3 frame 2
until level3/level_button max 120
expect level1 frame 1
expect level2 frame 1
# the card that opened last sends out its halo for 18 ticks
wait 20
move 20 740
wait 2
shot 14_level_select_level3.png

# --- level 3: dress-up, then straight on to the end ----------------------------------------
click level3/level_button
until dressup max 60
wait 40
expect dressup visible
expect transition/end_animation hidden
expect dressup/next_button visible
move 20 740
wait 2
shot 15_dressup.png
# she starts in the default hair style and the plain outfit, her made-up face carried over
expect dressup/char/item_1_1_1 visible
expect dressup/char/item_1_1_2 visible
expect dressup/char/item_41_1_1 visible
expect dressup/char/item_3_1_1 hidden
expect dressup/char/masks frame 1
# hair: a two-element style replaces the default one, both parts together
click dressup/fat_1
wait 20
expect dressup/doors frame 1
expect dressup/item_btns frame 1
click dressup/item_btns/ftem_3_1
expect dressup/char/item_3_1_1 visible
expect dressup/char/item_3_1_2 visible
expect dressup/char/item_1_1_1 hidden
expect dressup/char/item_1_1_2 hidden
# dresses: the doors close over the panel while it changes; a dress hides the plain outfit,
# choosing it again takes it off
click dressup/fat_2
wait 5
expect dressup/doors frame 6
wait 15
expect dressup/doors frame 1
expect dressup/item_btns frame 2
click dressup/item_btns/ftem_13_1
expect dressup/char/item_13_1_1 visible
expect dressup/char/item_41_1_1 hidden
click dressup/item_btns/ftem_13_1
expect dressup/char/item_13_1_1 hidden
expect dressup/char/item_41_1_1 visible
click dressup/item_btns/ftem_10_1
expect dressup/char/item_10_1_1 visible
expect dressup/char/item_41_1_1 hidden
# coats: the two-element coat 17 moves the body mask to its frame
click dressup/fat_3
wait 20
expect dressup/item_btns frame 3
click dressup/item_btns/ftem_17_1
expect dressup/char/item_17_1_1 visible
expect dressup/char/item_17_1_2 visible
expect dressup/char/masks frame 2
# winter accessories: a scarf, then the hood with its hair masks
click dressup/fat_4
wait 20
expect dressup/item_btns frame 4
click dressup/item_btns/ftem_25_1
expect dressup/char/item_25_1_1 visible
click dressup/item_btns/ftem_29_1
expect dressup/char/item_29_1_1 visible
expect dressup/char/item_29_1_2 visible
expect dressup/char/masks_hair frame 2
expect dressup/char/masks_hair_2 frame 2
# everyday accessories: the heart bag, then the star earrings of the same category instead
click dressup/fat_5
wait 20
expect dressup/item_btns frame 5
click dressup/item_btns/ftem_35_1
expect dressup/char/item_35_1_1 visible
click dressup/item_btns/ftem_40_1
expect dressup/char/item_40_1_1 visible
expect dressup/char/item_35_1_1 hidden
expect dressup/char/item_25_1_1 visible
move 20 740
wait 2
shot 15_dressup_done.png
click dressup/next_button
until the_end max 60
wait 40
expect the_end visible
expect @MyLevelSelect count 0
expect transition/end_animation hidden
expect the_end/next_button visible
move 20 740
wait 2
shot 16_the_end.png
# she is saved as she was made up and dressed: the picture is checked by the test that follows
click the_end/save_button
wait 2
expect the_end/save_button visible
expect the_end/next_button visible

# --- the game is done: every level is open -------------------------------------------------
click the_end/next_button
until @MyLevelSelect max 60
wait 5
expect level1 frame 2
until level1/level_button max 200
until level2/level_button max 200
until level3/level_button max 200
wait 20
expect level1 frame 1
expect level2 frame 1
expect level3 frame 1
move 20 740
wait 2
shot 17_level_select_all_open.png

# A finished level can be played again.
click level2/level_button
until makeup max 60
wait 40
expect makeup visible
expect transition/end_animation hidden
