# A designer's run with --unit 3: past the preloader the level select shows at once, without
# the title screen.
until preloader/playButton max 300
click preloader/playButton
until @MyLevelSelect max 30
expect @Tts count 0
expect @MyLevelChoice count 3
